/*
 * Checks DefaultButtons, which, once installed on a window, lets keys the focused control leaves
 * unused press the window's default or cancel button. ButtonsWindow builds and shows a window with
 * a line edit, a text area and three buttons, marking OK as default and Cancel as cancel. Each key
 * row gets a new window and spies on the two buttons' clicked signals. The second test covers
 * disabled and hidden buttons, a sheet with a default button of its own, and clearing the cancel
 * mark.
 */
#include "tests/kit/KitFixture.h"

#include "kit/text/TextAreaUndo.h"
#include "kit/window/DefaultButtons.h"
#include "kit/window/WindowQVR.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a line, a text area, OK (default) and Cancel (cancel), and
// a sheet on it with a default button of its own.
class ButtonsWindow
{
public:
    ButtonsWindow()
    {
        window = new WindowQVR;
        auto *content = new QWidget(window);
        auto *layout = new QVBoxLayout(content);
        line = new QLineEdit(content);
        area = new TextAreaUndo(content);
        ok = new QPushButton(QStringLiteral("OK"), content);
        cancel = new QPushButton(QStringLiteral("Cancel"), content);
        other = new QPushButton(QStringLiteral("Other"), content);
        // The casts give the braced list a single element type, which a range-for over an
        // initializer list needs.
        for (QWidget *control : {static_cast<QWidget *>(line), static_cast<QWidget *>(area), static_cast<QWidget *>(ok),
                                 static_cast<QWidget *>(cancel), static_cast<QWidget *>(other)})
            layout->addWidget(control);
        window->setCentralWidget(content);
        ok->setDefault(true);
        DefaultButtons::SetCancel(cancel, true);
        DefaultButtons::Install(window);
        window->show();
        // Shown and activated so focus and key events reach the controls.
        window->activateWindow();
    }
    // Deletes through the QPointer, so a window already gone is not deleted again.
    ~ButtonsWindow() { delete window.data(); }

    QPointer<WindowQVR> window;
    QLineEdit *line;
    TextAreaUndo *area;
    QPushButton *ok;
    QPushButton *cancel;
    QPushButton *other;
};

class DefaultButtonsTest : public KitFixture
{
};

struct KeyCase
{
    const char *what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Indexes the controls array in the test, so its order must stay line, area, other.
    enum { Line, Area, Other } focus;
    int okPresses;
    int cancelPresses;
};

TEST_F(DefaultButtonsTest, KeysTheFocusedControlLeavesPressTheWindowsButtons)
{
    // Keypad Enter counts as Return, and Return on a plain button still presses OK, but Return in
    // a text area or with Ctrl held presses nothing.
    const KeyCase cases[] = {
        {"Return in a line", Qt::Key_Return, Qt::NoModifier, KeyCase::Line, 1, 0},
        {"keypad Enter in a line", Qt::Key_Enter, Qt::KeypadModifier, KeyCase::Line, 1, 0},
        {"Escape in a line", Qt::Key_Escape, Qt::NoModifier, KeyCase::Line, 0, 1},
        {"Return on another button", Qt::Key_Return, Qt::NoModifier, KeyCase::Other, 1, 0},
        {"Return in a text area stays there", Qt::Key_Return, Qt::NoModifier, KeyCase::Area, 0, 0},
        {"Ctrl+Return is not Return", Qt::Key_Return, Qt::ControlModifier, KeyCase::Line, 0, 0},
        {"a letter presses nothing", Qt::Key_A, Qt::NoModifier, KeyCase::Other, 0, 0},
    };
    for (const KeyCase &c : cases) {
        // A fresh window per row keeps focus and spy counts from carrying over.
        ButtonsWindow w;
        QSignalSpy okSpy(w.ok, &QPushButton::clicked);
        QSignalSpy cancelSpy(w.cancel, &QPushButton::clicked);
        QWidget *const controls[] = {w.line, w.area, w.other};
        QWidget *focus = controls[c.focus];
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(okSpy.count(), c.okPresses) << c.what;
        EXPECT_EQ(cancelSpy.count(), c.cancelPresses) << c.what;
    }
}

TEST_F(DefaultButtonsTest, OnlyAVisibleEnabledButtonOfTheWindowItselfIsPressed)
{
    ButtonsWindow w;
    QSignalSpy okSpy(w.ok, &QPushButton::clicked);
    w.line->setFocus();

    // Disabled, then hidden: neither Return reaches OK.
    w.ok->setEnabled(false);
    QTest::keyClick(w.line, Qt::Key_Return);
    w.ok->setEnabled(true);
    w.ok->hide();
    QTest::keyClick(w.line, Qt::Key_Return);
    EXPECT_EQ(okSpy.count(), 0);
    EXPECT_EQ(DefaultButtons::DefaultButton(w.window), nullptr);

    // A sheet on the window: its keys stay in the sheet, and its default
    // button is not the window's.
    w.ok->show();
    auto *sheet = new WindowQVR(w.window);
    auto *sheetButton = new QPushButton(QStringLiteral("Sheet"), sheet);
    sheetButton->setDefault(true);
    sheet->setCentralWidget(sheetButton);
    sheet->show();
    // The sheet is a child of the window with a default button of its own, yet the window's
    // default is still OK.
    EXPECT_EQ(DefaultButtons::DefaultButton(w.window), w.ok);
    QTest::keyClick(sheet, Qt::Key_Return);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(okSpy.count(), 0);
    // Neither key reached OK, and Escape left the sheet open.
    EXPECT_TRUE(sheet->isVisible());

    // Clearing the mark leaves the window with no cancel button.
    DefaultButtons::SetCancel(w.cancel, false);
    EXPECT_FALSE(DefaultButtons::IsCancel(w.cancel));
    EXPECT_EQ(DefaultButtons::CancelButton(w.window), nullptr);
}

} // namespace
