/*
 * Turns stored bytes into characters, using the known encoding or else the program's rules for
 * guessing one.
 */
#include "common/files/EncodedText.h"

#include "common/core/UniversalExtension.h"

QString EncodedText::toString() const
{
    if (!encoding)
        return UniversalExtension::EnsureUTF8EncodingQVR(bytes);
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
