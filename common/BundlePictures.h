#pragma once

#include "common/PictureQVR.h"

#include <QImage>
#include <QString>

// The pictures of the bundle's Resources folder, read once, on first use, and
// kept for the run. Main thread only.
namespace BundlePictures {

// The picture of an accessor name: "picGlyphAdd" reads "picGlyphAdd.png", a
// name ending in "2x" its "@2x" partner ("picGlyphAdd2x" reads
// "picGlyphAdd@2x.png"). A picture that is missing or unreadable is a null
// picture, and is looked for again at the next call.
QImage picture(const QString &name);

// The pair of a 1x picture and its 2x partner ("picGlyphAdd" and
// "picGlyphAdd2x"); empty when both are missing.
PictureQVR pair(const QString &name);

// The file name of an accessor name in Resources: "picGlyphAdd2x" ->
// "picGlyphAdd@2x.png".
QString fileName(const QString &name);

} // namespace BundlePictures
