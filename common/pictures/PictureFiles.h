#pragma once

#include "common/pictures/PictureQVR.h"

#include <QImage>
#include <QString>

// Icons made from the picture files of the system (user pictures): each
// icon size of a path is made once, from one reading of the file, and a
// missing or unreadable file is remembered as such too. Only the icons are
// kept, not the pictures. A file is looked at again when it appears, goes,
// or changes its modification time or size. Safe on any thread.
namespace PictureFiles {

// The picture fitted into size x size points with its proportions kept,
// as a pair of size and twice size pixels a side, never enlarged.
PictureQVR fitted(const QImage &picture, qint32 size);

// fitted() of the picture file at a Mac path (under SystemRoot); an empty
// pair when the file is missing or no picture.
PictureQVR icon(const QString &macPath, qint32 size);

} // namespace PictureFiles
