#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <optional>

// A text as files hold it: its bytes, and the encoding they are in when that
// is known ("defining" an encoding relabels the bytes, converting nothing).
struct EncodedText
{
    QByteArray bytes;
    std::optional<QStringConverter::Encoding> encoding;

    static EncodedText utf8(const QString &text) { return {text.toUtf8(), QStringConverter::Utf8}; }

    // The characters: decoded in the known encoding, else read as the
    // program reads text of unknown encoding.
    QString toString() const;

    bool operator==(const EncodedText &other) const = default;
};
