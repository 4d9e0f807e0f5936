/*
 * Checks the About window's content, layout and key handling through showAbout, which asks
 * CoreApplication for the window and then looks for it among the top-level widgets. The first test
 * pins the fixed size, the title-bar boxes, the label texts, and each label's geometry and font.
 * The second checks that a repeat request gives back the same window. The third presses one key
 * per case and checks which keys close the window.
 */
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndAbout.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlFont.h"
#include "tests/app_windows/WindowsFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace {

// Returns the single open wndAbout and skips windows marked ClosedForSureQVR. It returns null when
// there is none or more than one, so a duplicate window shows up as a null result.
wndAbout *showAbout()
{
    CoreApplication::ShowAboutWindow(false);
    wndAbout *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *about = qobject_cast<wndAbout *>(window);
        if (about && !about->ClosedForSureQVR) {
            if (found)
                return nullptr; // more than one
            found = about;
        }
    }
    return found;
}

} // namespace

using AboutWindowFixture = WindowsFixture;

TEST_F(AboutWindowFixture, ShowsNameVersionDescriptionAndThisYearsCopyright)
{
    // The version set here must appear in the version label as "Version 2.0.0".
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    wndAbout *window = showAbout();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(284, 226));
    // Equal minimum and maximum sizes keep the window at one size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->HasMinimizeBoxQVR());
    EXPECT_FALSE(window->HasMaximizeBoxQVR());
    EXPECT_TRUE(window->HasCloseBoxQVR());
    EXPECT_EQ(window->findChild<QMenuBar *>(), nullptr);
    EXPECT_FALSE(window->IncludeInWindowMenu);

    EXPECT_EQ(window->lblAppName()->text(), QStringLiteral("Ferrolin 2"));
    EXPECT_EQ(window->lblAppVersion()->text(), QStringLiteral("Version 2.0.0"));
    EXPECT_EQ(window->lblAppInfo()->text(),
              QStringLiteral("Manage server configurations and share points for both Apple (Personal) and "
                             "Windows (Samba) File Sharing."));
    const QStringList copyright = window->lblCopyright()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(copyright.size(), 2);
    EXPECT_TRUE(copyright[0].endsWith(QStringLiteral("2010\u2013%1 Vorlek Software.").arg(QDate::currentDate().year())))
        << copyright[0].toStdString();
    EXPECT_EQ(copyright[1], QStringLiteral("All rights reserved."));

    // One expected label: the label itself, its geometry in the window, and the ControlFont name
    // and size it must report.
    struct Label
    {
        QLabel *label;
        QRect rect;
        const char *font;
        int size;
    };
    const Label labels[] = {
        {window->lblAppName(), {24, 84, 236, 18}, "System", 14},
        {window->lblAppVersion(), {24, 110, 236, 13}, "SmallSystem", 10},
        {window->lblAppInfo(), {24, 131, 236, 42}, "SmallSystem", 0},
        {window->lblCopyright(), {24, 180, 236, 26}, "SmallSystem", 0},
    };
    // Besides its own geometry and font, each label must be plain text, selectable by mouse and
    // centred horizontally.
    for (const Label &l : labels) {
        // Names the failing label in the output by its object name.
        SCOPED_TRACE(l.label->objectName().toStdString());
        EXPECT_EQ(l.label->geometry(), l.rect);
        EXPECT_EQ(ControlFont::Name(l.label), QString::fromUtf8(l.font));
        EXPECT_EQ(ControlFont::Size(l.label), l.size);
        EXPECT_EQ(l.label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(l.label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(l.label->alignment().testFlag(Qt::AlignHCenter));
    }
    EXPECT_TRUE(window->lblAppName()->font().bold());
    const auto *icon = window->findChild<ApplicationIconCanvas *>(QStringLiteral("cvsAppIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(110, 8, 64, 64));
}

// showAbout returns null when two windows are open, so this equality also shows that no second
// window was made.
TEST_F(AboutWindowFixture, ASecondRequestBringsTheSameWindowForward)
{
    wndAbout *window = showAbout();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(showAbout(), window);
}

TEST_F(AboutWindowFixture, EscapeAndCtrlWCloseItOtherKeysPass)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Plain A, W and Return must leave the window open, while Escape and Ctrl+W must close it.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, false},      {Qt::Key_W, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false}, {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_W, Qt::ControlModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.key));
        // Each case looks the window up again with showAbout, which skips windows already marked
        // closed.
        QPointer<wndAbout> window = showAbout();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, c.key, c.modifiers);
        EXPECT_EQ(window->ClosedForSureQVR, c.closes);
        // A key that did not close the window is followed by an explicit close, so the next case
        // does not find this window.
        if (!c.closes)
            window->close();
        // Flushes deferred deletions so the closed window is destroyed before the next case
        // searches for one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
