#include "kit/canvas/ApplicationIconCanvas.h"

#include "common/files/FolderItemIcons.h"
#include "tests/kit/canvas/CanvasFixture.h"

#include <QSignalSpy>

using ApplicationIconCanvasPainting = CanvasFixture;

namespace {

// An icon canvas laid out 80 x 40, shown; the Paint events counted.
struct ShownIcon
{
    ShownIcon(QWidget *window) : canvas(new ApplicationIconCanvas(window)), paints(canvas, &CanvasQVR::Paint)
    {
        canvas->setGeometry(20, 20, 80, 40);
    }

    ApplicationIconCanvas *canvas;
    QSignalSpy paints;
};

} // namespace

TEST_F(ApplicationIconCanvasPainting, ShowsTheBundlesPictureAtTheScreensScale)
{
    PictureBundle bundle;
    bundle.add(QStringLiteral("picAppIcon"), twoColourPair(64, 64, Qt::red, Qt::blue));

    ShownIcon icon(&window);
    showWindow();
    EXPECT_EQ(icon.canvas->size(), QSize(64, 64)) << "the layout's size is replaced when it opens";
    const QImage image = grabbed(icon.canvas);
    EXPECT_GT(icon.paints.count(), 0);
    for (const QPoint point : {QPoint(0, 0), QPoint(63, 63), QPoint(32, 10)})
        EXPECT_EQ(pointColor(image, point.x(), point.y()), byScale(Qt::red, Qt::blue));
}

// Without the picture in its resources the bundle folder's own icon is shown,
// at 64 pixels, or at 128 pixels into 64 points at scale 2; a bundle without
// an icon shows nothing. Paint is raised either way.
TEST_F(ApplicationIconCanvasPainting, WithoutThePictureTheBundlesIconOrNothing)
{
    PictureBundle bundle;
    const QImage folderIcon = FolderItemExtension::IconQVR(FolderItem(bundle.root()), 64 * scale(), false, -1);
    ASSERT_FALSE(folderIcon.isNull());

    ShownIcon icon(&window);
    showWindow();
    QImage image = grabbed(icon.canvas);
    EXPECT_GT(icon.paints.count(), 0);
    const QColor background = window.palette().window().color();
    int opaque = 0;
    for (int y = 0; y < folderIcon.height(); ++y) {
        for (int x = 0; x < folderIcon.width(); ++x) {
            if (qAlpha(folderIcon.pixel(x, y)) != 255)
                continue;
            ++opaque;
            ASSERT_EQ(image.pixelColor(x, y), folderIcon.pixelColor(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 0);

    BundleOverride gone(bundle.root() + QStringLiteral("/no-such-bundle"));
    icon.paints.clear();
    image = grabbed(icon.canvas);
    EXPECT_GT(icon.paints.count(), 0);
    for (const QPoint point : {QPoint(0, 0), QPoint(32, 32), QPoint(63, 63)})
        EXPECT_EQ(pointColor(image, point.x(), point.y()), background);
}
