/*
 * Tests TexturedButtonQVR's drawing and mouse handling inside the canvas fixture: the height it
 * settles on, the light and dark faces row by row, the caption's colours and shadow, which
 * releases raise Action, and the pressed look while the pointer moves. Buttons come from
 * makeButton with a default caption, and CaptionPixels reads a grabbed caption area. The Painting
 * suite is rerun at scale 2, so colours are read per point or at pixel offsets multiplied by the
 * scale.
 */
#include "kit/canvas/TexturedButtonQVR.h"

#include "tests/kit/KitRecorders.h"
#include "tests/kit/canvas/CanvasFixture.h"

#include <QScopeGuard>

using TexturedButtonQVRTest = CanvasFixture;
using TexturedButtonQVRPainting = CanvasFixture;

namespace {

// Builds a button as a child of parent with the given geometry and caption; the parent deletes it
// unless a test deletes it first.
TexturedButtonQVR *makeButton(QWidget *parent, const QRect &geometry, const QString &caption = QStringLiteral("Save"))
{
    auto *button = new TexturedButtonQVR(parent);
    button->setGeometry(geometry);
    button->setCaption(caption);
    return button;
}

// How many pixels of the caption's area have the colour, and the darkest
// colour there.
struct CaptionPixels
{
    CaptionPixels(const QImage &image, const QColor &colour)
    {
        // Device pixel ratio of the grab, 1 or 2, so the area is given in points and read in
        // pixels.
        const int s = qRound(image.devicePixelRatio());
        // Point rows 3 to 19 and all but 8 points at either side: for the 100-point button at
        // scale 1, columns 8 to 91.
        for (int y = 3 * s; y < 20 * s; ++y) {
            for (int x = 8 * s; x < image.width() - 8 * s; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                matching += pixel == colour;
                // Starting from white means an area with no darker pixel reports white as its
                // darkest.
                if (pixel.lightness() < darkest.lightness())
                    darkest = pixel;
            }
        }
    }

    int matching = 0;
    QColor darkest = Qt::white;
};

} // namespace

// The height is chosen at the first paint and then kept.
TEST_F(TexturedButtonQVRPainting, FixesItsHeightAtTheFirstPaint)
{
    const struct
    {
        // laidOut is the height set before the first paint, height the one the button has after
        // it.
        int laidOut, height;
    } rows[] = {{30, 23}, {23, 23}, {22, 19}, {20, 19}, {18, 18}, {12, 19}};
    showWindow();
    for (const auto &row : rows) {
        auto *button = makeButton(&window, QRect(10, 10, 80, row.laidOut));
        button->show();
        grabbed(button);
        EXPECT_EQ(button->height(), row.height) << row.laidOut;
        button->resize(80, 30);
        grabbed(button);
        // After resizing to 30, a button that settled at 23 stays 23 and every other becomes 19,
        // the row of 18 included.
        EXPECT_EQ(button->height(), row.height == 23 ? 23 : 19) << row.laidOut << " set to 30 later";
        // Deleted at once so that each row starts with a button that has never painted.
        delete button;
    }
}

// The light face: the outline, the top row and the gradient start drawn at
// the screen's resolution, the pressed colours while DrawPressed.
TEST_F(TexturedButtonQVRPainting, LightFaceAtTheScreensResolution)
{
    auto *button = makeButton(&window, QRect(10, 10, 80, 23), QString());
    showWindow();
    const int s = scale();
    for (bool pressed : {false, true}) {
        // Both looks are read from the same button by switching DrawPressed between grabs.
        button->setDrawPressed(pressed);
        const QImage image = grabbed(button);
        // Outline points at the middle of the left, right, top and bottom edges, the same colour
        // pressed or not.
        for (const QPoint point : {QPoint(0, 11), QPoint(79, 11), QPoint(40, 0), QPoint(40, 22)})
            EXPECT_EQ(pointColor(image, point.x(), point.y()), QColor(0x6A, 0x6A, 0x6A)) << pressed;
        // Read by pixel, not by point: rows s and s + 1 are pixel rows 1 and 2 at scale 1, and at
        // scale 2 the two pixel rows of point row 1, which must differ, so the gradient is drawn
        // per pixel.
        EXPECT_EQ(image.pixelColor(40 * s, s), pressed ? QColor(0x56, 0x54, 0x56) : QColor(0xFF, 0xFF, 0xFE));
        EXPECT_EQ(image.pixelColor(40 * s, s + 1), pressed ? QColor(0x7A, 0x78, 0x7A) : QColor(0xFD, 0xFE, 0xFD));
    }
}

// Enabled: caption in the text colour over its light shadow. In a disabled
// container or an inactive window: 606060 and no shadow, though the
// button's own Enabled stays true. Read with an unsmoothed font, so that
// glyph pixels have the exact colours.
TEST_F(TexturedButtonQVRPainting, CaptionDisabledWithoutShadowUnderADisabledContainer)
{
    const QFont applicationFont = QApplication::font();
    QFont unsmoothed = applicationFont;
    // Without antialiasing each glyph pixel has an exact colour, so equality counts and the
    // darkest colour can be compared.
    unsmoothed.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(unsmoothed);
    // The guard puts back the application font however the test ends, including an ASSERT that
    // returns early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(applicationFont); });
    QWidget container(&window);
    container.setGeometry(0, 0, 200, 100);
    auto *button = makeButton(&container, QRect(10, 10, 100, 23), QStringLiteral("HHHHHH"));
    showWindow();
    const QColor shadow(0xDC, 0xDC, 0xDC);
    const QColor disabled(0x60, 0x60, 0x60);

    CaptionPixels enabled(grabbed(button), shadow);
    EXPECT_GT(enabled.matching, 0) << "shadow drawn";
    // The darkest pixel equal to the active window text colour shows the caption is drawn in it.
    EXPECT_EQ(enabled.darkest, window.palette().color(QPalette::Active, QPalette::WindowText));

    container.setEnabled(false);
    // The button is still enabled to its container, so the grey comes from the disabled ancestor,
    // not from its own flag.
    EXPECT_TRUE(button->isEnabledTo(&container));
    CaptionPixels inContainer(grabbed(button), shadow);
    EXPECT_EQ(inContainer.matching, 0) << "no shadow";
    EXPECT_EQ(inContainer.darkest, disabled);
    // Re-enabled before the inactive case so that only the lost activation changes the caption.
    container.setEnabled(true);

    QWidget other;
    other.show();
    other.activateWindow();
    // Activating another window leaves the button's window inactive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
    CaptionPixels inactive(grabbed(button), shadow);
    EXPECT_EQ(inactive.matching, 0);
    EXPECT_EQ(inactive.darkest, disabled);
}

TEST_F(TexturedButtonQVRPainting, DarkFaceRows)
{
    auto *button = makeButton(&window, QRect(10, 10, 80, 23), QString());
    button->setDarkButton(true);
    showWindow();
    const QImage image = grabbed(button);
    // Dark face rows from the top: black, 626262, 444444, and 2F2F2F at row 20; row 22 is only
    // bounded, lighter than the window background yet below white.
    EXPECT_EQ(pointColor(image, 40, 0), QColor(Qt::black));
    EXPECT_EQ(pointColor(image, 40, 1), QColor(0x62, 0x62, 0x62));
    EXPECT_EQ(pointColor(image, 40, 2), QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(pointColor(image, 40, 20), QColor(0x2F, 0x2F, 0x2F));
    const QColor background = window.palette().window().color();
    const QColor highlight = pointColor(image, 40, 22);
    EXPECT_GT(highlight.lightness(), background.lightness()) << "a faint white line";
    EXPECT_LT(highlight.lightness(), 255);
}

// A release over the button (the column x = Width included) raises Action
// with its point; one outside does not. Nothing else reaches the owner.
TEST_F(TexturedButtonQVRTest, ActionOnlyForAReleaseOverTheButton)
{
    auto *button = makeButton(&window, QRect(10, 10, 80, 23));
    QObject::connect(button, &TexturedButtonQVR::Action,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("action %1,%2").arg(x).arg(y); });
    QObject::connect(button, &CanvasQVR::MouseUp, [this] { events << QStringLiteral("up"); });
    QObject::connect(button, &CanvasQVR::MouseDrag, [this] { events << QStringLiteral("drag"); });
    // The expected lists hold no down, up or drag line: the press, the drags and the release reach
    // neither the hook nor those signals.
    button->MouseDownHook = [this](qint32, qint32) {
        events << QStringLiteral("down");
        return true;
    };
    showWindow();
    // x = 80 on an 80-wide button and y = 23 on a 23-high one still count as over it, 81 and -1 do
    // not; dragging out and back still acts, a release where the drag left does not.
    const struct
    {
        QList<QPoint> drags;
        QPoint release;
        QStringList expected;
    } rows[] = {
        {{}, {80, 5}, {"action 80,5"}},
        {{}, {81, 5}, {}},
        {{}, {5, 23}, {"action 5,23"}},
        {{}, {5, -1}, {}},
        {{{90, 5}, {20, 5}}, {30, 6}, {"action 30,6"}},
        {{{90, 5}}, {90, 5}, {}},
    };
    for (const auto &row : rows) {
        events.clear();
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        for (const QPoint drag : row.drags)
            QTest::mouseMove(button, drag);
        QTest::mouseRelease(button, Qt::LeftButton, {}, row.release);
        EXPECT_EQ(events, row.expected) << row.release.x() << "," << row.release.y();
    }
}

TEST_F(TexturedButtonQVRTest, PressedLookFollowsThePointer)
{
    auto *button = makeButton(&window, QRect(10, 10, 80, 23), QString());
    showWindow();
    const int s = scale();
    const QColor pressedTop(0x56, 0x54, 0x56);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pressed top colour shows at pixel (40s, s) only while the held pointer is over the
    // button.
    EXPECT_EQ(grabbed(button).pixelColor(40 * s, s), pressedTop);
    QTest::mouseMove(button, QPoint(-5, 5));
    EXPECT_NE(grabbed(button).pixelColor(40 * s, s), pressedTop);
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_EQ(grabbed(button).pixelColor(40 * s, s), pressedTop);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // After the release the normal look returns.
    EXPECT_NE(grabbed(button).pixelColor(40 * s, s), pressedTop);
}

TEST_F(TexturedButtonQVRTest, PushActsEvenWhenDisabledAndEverySetterRepaints)
{
    QStringList timeline;
    auto *button = new RecordingCanvasOf<TexturedButtonQVR>(&window, QStringLiteral("btn"), false, &timeline);
    button->setGeometry(10, 10, 80, 23);
    QObject::connect(button, &TexturedButtonQVR::Action,
                     [this](qint32 x, qint32 y) { events << QStringLiteral("action %1,%2").arg(x).arg(y); });
    // The button takes no keyboard focus.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    button->setEnabled(false);
    // Push raises Action at 0,0 even though the button is disabled.
    button->Push();
    EXPECT_EQ(events, QStringList({"action 0,0"}));

    button->setCaption(button->Caption());
    button->setDrawPressed(false);
    button->setTextBold(false);
    button->setDarkButton(false);
    button->setOnDarkBackground(false);
    // Each setter, given the value the button already has, still adds one btn:keep line to
    // timeline.
    EXPECT_EQ(timeline, QStringList(5, QStringLiteral("btn:keep")));
}
