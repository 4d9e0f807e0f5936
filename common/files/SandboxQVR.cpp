/*
 * Makes and resolves reference texts of the form URL path, "_bookmark:", a two-digit kind and a
 * Base64 location record; resolving prefers the record and falls back to the path. Resolving
 * failures are kept in one process-wide message that LastError returns.
 */
#include "common/files/SandboxQVR.h"

#include "common/files/FolderItemLocators.h"

namespace {

const QString Marker = QStringLiteral("_bookmark:");
constexpr int LocationRecordKind = 2;

QString &lastError()
{
    static QString message;
    return message;
}

// The leading hexadecimal digits of the kind's two characters; 0 when none.
int kindOf(const QString &rest)
{
    int kind = 0;
    for (const QChar c : rest.left(2)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            break;
        // For "02QUJD" the digits 0 and 2 give kind 2; a non-hex first character, as in "x2",
        // stops at once and gives 0.
        kind = kind * 16 + digit;
    }
    return kind;
}

} // namespace

namespace SandboxQVR {

QString LastError()
{
    return lastError();
}

bool UseSecutiryScopedBookmarks()
{
    return false;
}

QString CreateBookmarkDataQVR(const FolderItem &file, const FolderItem &base)
{
    Q_ASSERT(!file.isNull());
    lastError().clear();
    const QByteArray payload = FolderItemLocators::SaveInfo(file, base);
    // The kind is padded to two digits, so 2 becomes "02", the two characters that kindOf reads
    // and rest.mid(2) skips.
    return FolderItemLocators::URLPath(file) + Marker +
           QStringLiteral("%1").arg(LocationRecordKind, 2, 10, QLatin1Char('0')) +
           QString::fromLatin1(payload.toBase64());
}

FolderItem RestoreFileFromBookmarkData(const QString &text, const FolderItem &base)
{
    const qsizetype marker = text.indexOf(Marker);
    const QString path = marker < 0 ? text : text.left(marker);
    if (marker >= 0) {
        QString rest = text.mid(marker + Marker.size());
        // A second marker, if present, ends this record.
        rest.truncate(rest.indexOf(Marker) < 0 ? rest.size() : rest.indexOf(Marker));
        if (kindOf(rest) == LocationRecordKind) {
            const QByteArray payload = QByteArray::fromBase64(rest.mid(2).toLatin1());
            if (const FolderItem found = FolderItemLocators::FromSaveInfo(payload, base); !found.isNull())
                return found;
            lastError() = QStringLiteral("The file could not be restored from its location record.");
        }
    }
    return FolderItemLocators::FromURLPath(path);
}

} // namespace SandboxQVR
