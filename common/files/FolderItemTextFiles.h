#pragma once

#include "common/files/EncodedText.h"
#include "platform/core/FolderItem.h"

#include <QIODevice>

#include <optional>

// Reading a whole text file with its byte-order mark, and saving a whole text
// through a temporary file that then replaces the target.
namespace FolderItemExtension {

using TextEncoding = std::optional<QStringConverter::Encoding>;

// Reads the file into text (set to empty bytes first). The encoding comes
// from a byte-order mark, else from zero bytes at the start (UTF-16), else
// stays unknown; a given encoding then relabels the text. normalise turns
// CR LF, CR and LF into "\n"; makeUTF8 gives UTF-8 text. A missing, unreadable
// or failing file is logged (and shown when showErrors) and answers false.
bool ReadContentsSmartQVR(const FolderItem &item, EncodedText &text, TextEncoding encoding, bool showErrors,
                          bool normalise, bool makeUTF8);

// The encoding that the stream's first bytes show, the stream left where the
// text begins.
TextEncoding ReadEncodingBitsQVR(QIODevice &stream);

// Every byte from the stream's position on, labelled with the encoding.
EncodedText ReadRemainderQVR(QIODevice &stream, TextEncoding encoding);

// The byte-order mark of the text's encoding (none for UTF-8 or unknown).
void WriteEncodingBitsQVR(QIODevice &stream, const EncodedText &text);

// Writes the mark and the bytes, unchanged, into a fresh temporary file and
// puts it in the target's place (ApplyTempFile). True when the target now
// holds the text; the target is untouched on failure.
bool SaveInfoToFileQVR(FolderItem &target, const EncodedText &text, bool showErrors);

} // namespace FolderItemExtension
