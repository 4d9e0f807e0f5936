#pragma once

#include "common/pictures/PictureQVR.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The pictures of the bundle's Resources folder, read once, on first use or
// ahead of it, and kept for the run. Main thread only (the reading ahead runs
// aside by itself).
namespace BundlePictures {

// The picture of an accessor name: "picGlyphAdd" reads "picGlyphAdd.png", a
// name ending in "2x" its "@2x" partner ("picGlyphAdd2x" reads
// "picGlyphAdd@2x.png"). A picture that is missing or unreadable is a null
// picture, and is looked for again at the next call.
QImage picture(const QString &name);

// The pair of a 1x picture and its 2x partner ("picGlyphAdd" and
// "picGlyphAdd2x"); empty when both are missing.
PictureQVR pair(const QString &name);

// Starts reading the pairs of these names on a thread of its own, for
// pictures needed soon. The next call that finds a picture not yet kept
// waits for that reading and keeps what it read.
void ReadAhead(const QStringList &names);
// Waits for a reading ahead, if one runs, and keeps what it read; the
// application calls it before it goes, as the reading needs it.
void FinishReadingAhead();

// The file name of an accessor name in Resources: "picGlyphAdd2x" ->
// "picGlyphAdd@2x.png".
QString fileName(const QString &name);

} // namespace BundlePictures
