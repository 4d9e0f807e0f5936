#pragma once

#include "common/PictureQVR.h"

#include <QImage>
#include <QString>

// Icons made from the picture files of the system (user pictures), each
// file read once per path and each icon size made once from it; a missing
// or unreadable file is remembered as such too. A file is read again when
// it appears, goes, or changes its modification time or size. Safe on any
// thread.
namespace PictureFiles {

// The picture fitted into size x size points with its proportions kept,
// as a pair of size and twice size pixels a side, never enlarged.
PictureQVR fitted(const QImage &picture, qint32 size);

// fitted() of the picture file at a Mac path (under SystemRoot); an empty
// pair when the file is missing or no picture.
PictureQVR icon(const QString &macPath, qint32 size);

} // namespace PictureFiles
