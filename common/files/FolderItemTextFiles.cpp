/*
 * Reads whole text files and writes them back through a temporary file. Reading lets
 * ReadEncodingBitsQVR pick the encoding from a byte-order mark or from zero bytes and skip the
 * mark, takes the remaining bytes with ReadRemainderQVR, then optionally relabels them, normalises
 * line ends and converts to UTF-8. Saving writes the mark from markOf, then the bytes unchanged,
 * into a temporary file that ApplyTempFile puts in the target's place.
 */
#include "common/files/FolderItemTextFiles.h"

#include "common/core/DebugLog.h"
#include "common/core/UserMessages.h"
#include "common/files/FolderItemTempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

namespace {

using Encoding = QStringConverter::Encoding;

const QString LineEnd = QStringLiteral("\n");

struct Mark
{
    Encoding encoding;
    QByteArray bytes;
};

// Tested in this order when reading: the UTF-32 marks before the UTF-16 marks
// they begin with.
const Mark Marks[] = {
    {Encoding::Utf32LE, QByteArray("\xFF\xFE\x00\x00", 4)}, {Encoding::Utf32BE, QByteArray("\x00\x00\xFE\xFF", 4)},
    {Encoding::Utf16LE, QByteArray("\xFF\xFE", 2)},         {Encoding::Utf16BE, QByteArray("\xFE\xFF", 2)},
    {Encoding::Utf8, QByteArray("\xEF\xBB\xBF", 3)},
};

// Plain Utf16 takes the host's byte order, so a little-endian host writes FF FE; UTF-8 and
// encodings missing from Marks get no mark.
QByteArray markOf(Encoding encoding)
{
    if (encoding == Encoding::Utf16)
        encoding = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? Encoding::Utf16LE : Encoding::Utf16BE;
    if (encoding == Encoding::Utf8)
        return {};
    for (const Mark &mark : Marks) {
        if (mark.encoding == encoding)
            return mark.bytes;
    }
    return {};
}

void report(const QString &text, bool show)
{
    DebugLog::write(text);
    if (show)
        UserMessages::ShowPlain(text);
}

// The platform line end is "\n": CR LF and lone CRs become it.
QString normalisedLineEnds(QString text)
{
    // CR LF must be replaced first: replacing lone CRs first would turn "\r\n" into two line ends.
    // For "a\r\nb\rc" the result is "a\nb\nc".
    text.replace(QLatin1String("\r\n"), LineEnd);
    return text.replace(QLatin1Char('\r'), LineEnd);
}

// With a known encoding the bytes are decoded, normalised as text and encoded again, because in
// UTF-16 or UTF-32 a CR spans several bytes and 0x0D bytes can belong to other characters.
void normalise(EncodedText &text)
{
    if (!text.encoding) {
        // Unknown encoding: the line ends are the ASCII bytes themselves.
        text.bytes.replace("\r\n", "\n").replace('\r', '\n');
        return;
    }
    QStringEncoder encoder(*text.encoding, QStringConverter::Flag::Stateless);
    text.bytes = encoder.encode(normalisedLineEnds(text.toString()));
}

void makeUtf8(EncodedText &text)
{
    // Text already labelled UTF-8 is left as it is, NULs included; other text is decoded, stripped
    // of NUL characters and re-encoded as UTF-8.
    if (text.encoding == Encoding::Utf8)
        return;
    text = EncodedText::utf8(text.toString().remove(QChar(0)));
}

} // namespace

namespace FolderItemExtension {

bool ReadContentsSmartQVR(const FolderItem &item, EncodedText &text, TextEncoding encoding, bool showErrors,
                          bool normaliseLineEnds, bool makeUTF8)
{
    text = {};
    const QString cannotRead = QStringLiteral("The chosen file cannot be read.") + LineEnd + LineEnd;
    if (item.isNull() || !item.exists() || !QFileInfo(item.path()).isReadable()) {
        report(cannotRead + QStringLiteral("ReadContentsSmartQVR() failed as the file was not found or readable."),
               showErrors);
        return false;
    }
    QFile file(item.path());
    const bool read = file.open(QIODevice::ReadOnly) && file.seek(0);
    if (read) {
        const TextEncoding found = ReadEncodingBitsQVR(file);
        text = ReadRemainderQVR(file, found);
    }
    // A device error raised while reading also fails the call, and the partly read text is
    // discarded.
    if (!read || file.error() != QFileDevice::NoError) {
        text = {};
        report(cannotRead + QStringLiteral("Please ensure you have adequate permissions to access this file."),
               showErrors);
        return false;
    }
    file.close();

    // A given encoding overrides the detected one without touching the bytes, so it also decides
    // how normalise and makeUtf8 decode them.
    if (encoding && text.encoding != encoding)
        text.encoding = encoding;
    if (normaliseLineEnds)
        normalise(text);
    if (makeUTF8)
        makeUtf8(text);
    return true;
}

TextEncoding ReadEncodingBitsQVR(QIODevice &stream)
{
    stream.seek(0);
    const QByteArray head = stream.peek(4);
    // Marks lists UTF-32LE before UTF-16LE, so FF FE 00 00 is read as UTF-32LE rather than as
    // UTF-16LE followed by a NUL.
    for (const Mark &mark : Marks) {
        if (head.startsWith(mark.bytes)) {
            stream.seek(mark.bytes.size());
            return mark.encoding;
        }
    }
    // With no mark, peek has left the stream at 0; a leading zero byte suggests UTF-16BE
    // ("\0A\0B") and a zero second byte UTF-16LE ("A\0B\0").
    if (head.size() >= 1 && head.at(0) == '\0')
        return Encoding::Utf16BE;
    if (head.size() >= 2 && head.at(1) == '\0')
        return Encoding::Utf16LE;
    return std::nullopt;
}

EncodedText ReadRemainderQVR(QIODevice &stream, TextEncoding encoding)
{
    return {stream.readAll(), encoding};
}

void WriteEncodingBitsQVR(QIODevice &stream, const EncodedText &text)
{
    if (text.encoding)
        stream.write(markOf(*text.encoding));
}

bool SaveInfoToFileQVR(FolderItem &target, const EncodedText &text, bool showErrors)
{
    const FolderItem temporary = GetTempFolderItemQVR(false, QString());
    if (temporary.isNull()) {
        if (showErrors)
            UserMessages::ShowPlain(
                QStringLiteral("Failed to save out file content as the temporary folder could not be found.") +
                LineEnd + LineEnd + QStringLiteral("Please report this error to Vorlek Software."));
        return false;
    }

    QFile file(temporary.path());
    // errno is cleared so that a nonzero value afterwards comes from this open or write; the
    // message then prefers it over Qt's error.
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (written) {
        WriteEncodingBitsQVR(file, text);
        written = file.error() == QFileDevice::NoError && file.write(text.bytes) == text.bytes.size();
    }
    const int error = errno ? errno : int(file.error());
    const QString reason = errno ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
    file.close();
    if (!written) {
        const QString message = QStringLiteral("There was en error writing to the destination file.") + LineEnd +
                                LineEnd + QStringLiteral("Error Number: ") + QString::number(error) + LineEnd +
                                QStringLiteral("Error Message: ") + reason;
        // Only the temporary file is removed; the target has not been touched yet.
        QFile::remove(temporary.path());
        if (showErrors)
            UserMessages::ShowPlain(message);
        else
            DebugLog::write(message);
        return false;
    }
    return ApplyTempFile(temporary, target, false);
}

} // namespace FolderItemExtension
