/*
 * Checks that opening a window in debugging mode logs one line for each control whose height does
 * not suit its kind and font, and logs nothing otherwise. Each HeightCase row builds a control
 * under a content widget, applies a named font, sets the height and opens the window. The test
 * then compares the fixture's log with the line built from the row's expected height. Labels are
 * checked on their own, since their report also carries the label's text.
 */
#include "tests/kit/KitFixture.h"

#include "kit/canvas/CanvasQVR.h"
#include "kit/layout/ControlFont.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/window/WindowQVR.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace {

struct HeightCase
{
    const char *name;
    // Builds the control as a child of the given parent, which then owns it.
    std::function<QWidget *(QWidget *parent)> make;
    int height;
    // A ControlFont name, converted with fromLatin1 and passed to ControlFont::Apply.
    const char *font;
    // The expected height in the report; 0 when the control passes.
    int reported;
};

// The setText call is compiled in only for types that have one, so QSlider is built plain while
// QCheckBox gets an empty caption.
template <class T> std::function<QWidget *(QWidget *)> with(const QString &text = QString())
{
    // The text is captured by value, so the factory stays usable after the argument is gone.
    return [text](QWidget *parent) {
        auto *control = new T(parent);
        if constexpr (requires { control->setText(text); })
            control->setText(text);
        return control;
    };
}

// The same height can pass in one font and be reported in another, as the two 20-high combo box
// rows show; the caption matters too, since a small bevel button is reported with one and passes
// without.
const HeightCase HeightCases[] = {
    {"checkBoxTooLow", with<QCheckBox>(), 18, "System", 20},
    {"checkBoxRight", with<QCheckBox>(), 20, "System", 0},
    {"radioButton", with<QRadioButton>(), 22, "System", 20},
    {"slider", with<QSlider>(), 20, "System", 23},
    {"comboBox19", with<ComboBoxUndo>(), 19, "System", 0},
    {"comboBox20", with<ComboBoxUndo>(), 20, "System", 0},
    {"comboBox20Small", with<ComboBoxUndo>(), 20, "SmallSystem", 19},
    {"comboBox22", with<ComboBoxUndo>(), 22, "System", 19},
    {"popupMenu", with<PopupMenuQVR>(), 22, "System", 20},
    {"popupMenuSmall", with<PopupMenuQVR>(), 22, "SmallSystem", 19},
    {"popupMenuRight", with<PopupMenuQVR>(), 20, "System", 0},
    {"pushButtonAnyHeight", with<QPushButton>(QStringLiteral("OK")), 30, "System", 0},
    {"pushButtonSmall", with<QPushButton>(QStringLiteral("OK")), 22, "SmallSystem", 19},
    {"bevelButtonSmall", with<QToolButton>(QStringLiteral("Go")), 24, "SmallSystem", 20},
    {"bevelButtonWithoutCaption", with<QToolButton>(), 24, "SmallSystem", 0},
    {"canvas", with<CanvasQVR>(), 7, "System", 0},
    {"imageWell",
     [](QWidget *parent) {
         auto *well = new QLabel(parent);
         QPixmap picture(16, 16);
         picture.fill(Qt::red);
         well->setPixmap(picture);
         return well;
     },
     5, "System", 0},
};

class ControlHeights : public KitFixture, public ::testing::WithParamInterface<HeightCase>
{
};

TEST_P(ControlHeights, ReportsAControlOfTheWrongHeightInDebuggingMode)
{
    const HeightCase &c = GetParam();
    // Each row runs with debugging off and then on; only the second pass may log.
    for (bool debugging : {false, true}) {
        SetDebugging(debugging);
        // The fixture's log is shared by both passes, so it is emptied first.
        log.clear();
        WindowQVR window;
        auto *content = new QWidget;
        // These object names form the path in the report, after WindowQVR.
        content->setObjectName(QStringLiteral("ccContent"));
        window.setCentralWidget(content);
        QWidget *control = c.make(content);
        control->setObjectName(QStringLiteral("ctlProbe"));
        ControlFont::Apply(control, QString::fromLatin1(c.font));
        control->setGeometry(10, 10, 120, c.height);
        window.OpenWindow();
        // For the slider row, 20 high with reported 23, the expected line reads Invalid Control
        // Height (is: 20; should be: 23) on WindowQVR.ccContent.ctlProbe.
        const QStringList expected =
            debugging && c.reported
                ? QStringList{QStringLiteral(
                                  "Invalid Control Height (is: %1; should be: %2) on WindowQVR.ccContent.ctlProbe")
                                  .arg(c.height)
                                  .arg(c.reported)}
                : QStringList{};
        EXPECT_EQ(log, expected) << (debugging ? "debugging" : "not debugging");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlHeights, ::testing::ValuesIn(HeightCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LabelHeights : public KitFixture
{
protected:
    // The label is the central widget itself, so its report path is WindowQVR.lblName; returns
    // whatever debugging mode logged on opening.
    QStringList check(int height, const QString &font)
    {
        SetDebugging(true);
        log.clear();
        WindowQVR window;
        auto *label = new QLabel(QStringLiteral("Share name:"));
        label->setObjectName(QStringLiteral("lblName"));
        window.setCentralWidget(label);
        ControlFont::Apply(label, font);
        label->setGeometry(0, 0, 200, height);
        window.OpenWindow();
        return log;
    }
};

TEST_F(LabelHeights, PassWhenSizedToWholeLinesOfTheirFont)
{
    EXPECT_EQ(check(34, ControlFont::System), QStringList{});
    EXPECT_EQ(check(17, ControlFont::System), QStringList{});
    EXPECT_EQ(check(28, ControlFont::SmallSystem), QStringList{});
}

TEST_F(LabelHeights, AreReportedWithTheirContents)
{
    const QStringList report = check(23, ControlFont::System);
    ASSERT_EQ(report.size(), 1) << report.join(QLatin1Char('\n')).toStdString();
    // Only the two ends of the line are checked, leaving the expected height open, and the label's
    // text follows Contents:.
    EXPECT_TRUE(report.first().startsWith(QStringLiteral("Invalid Control Height (is: 23; should be: ")));
    EXPECT_TRUE(report.first().endsWith(QStringLiteral(") on WindowQVR.lblName; Contents: Share name:")));
}

} // namespace
