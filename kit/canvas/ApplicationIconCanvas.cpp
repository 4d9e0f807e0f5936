/*
 * Paints the application icon at the control's top-left corner, fetching it again at each paint,
 * and fixes the control's size at Side by Side when it first opens.
 */
#include "kit/canvas/ApplicationIconCanvas.h"

#include "common/files/FolderItemIcons.h"
#include "common/pictures/BundlePictures.h"
#include "common/pictures/ExtensionGraphics.h"
#include "platform/core/Bundle.h"

namespace {

// Built at every paint: nothing is kept in the control.
PictureQVR applicationIcon()
{
    const QImage picture = BundlePictures::picture(QStringLiteral("picAppIcon"));
    if (!picture.isNull())
        return PictureQVR(picture, BundlePictures::picture(QStringLiteral("picAppIcon2x")));
    const FolderItem bundle(Bundle::root());
    const qint32 side = ApplicationIconCanvas::Side;
    // The 1x and 2x images come from the bundle folder at 64 and 128 pixels; if the 1x image is
    // null, nothing is drawn.
    const QImage icon = FolderItemExtension::IconQVR(bundle, side, false, -1);
    if (icon.isNull())
        return {};
    return PictureQVR(icon, FolderItemExtension::IconQVR(bundle, 2 * side, false, -1));
}

} // namespace

void ApplicationIconCanvas::Event_Open()
{
    resize(Side, Side);
}

void ApplicationIconCanvas::Event_Paint(QPainter &g)
{
    ExtensionGraphics::DrawPictureQVR(g, applicationIcon(), 0, 0, ScaleQVR());
    CanvasQVR::Event_Paint(g);
}
