#include "bugreport/BugReporterWindow.h"

#include "bugreport/ccBugReporter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

struct Command
{
    const char *menu;
    const char *name;
    const char *text;
    const char *shortcut;
};

constexpr Command kCommands[] = {
    {"&File", "FileClose", "&Close", "Ctrl+W"},
    {"&View", "ViewHideShowToolbar", "Show Toolbar", "Ctrl+|"},
    {"&View", "ViewCustomizeToolbar", "Customize Toolbar...", nullptr},
    {"&Window", "WindowMinimize", "Mi&nimize", "Ctrl+M"},
    {"&Window", "WindowZoom", "Zoom", nullptr},
};

QMenu *menuNamed(QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return bar->addMenu(title);
}

} // namespace

BugReporterWindow::BugReporterWindow(Kind kind)
{
    setWindowTitle(QStringLiteral("Report a Bug"));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (kind == Kind::Interactive)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    // The crash window is movable-modal: it blocks the program and is never
    // listed in the Window menu.
    if (kind == Kind::Crash) {
        setWindowModality(Qt::ApplicationModal);
        IncludeInWindowMenu = false;
    }

    auto *bar = new QMenuBar(this);
    for (const Command &command : kCommands) {
        QAction *action =
            menuNamed(bar, QString::fromLatin1(command.menu))->addAction(QString::fromLatin1(command.text));
        action->setObjectName(QString::fromLatin1(command.name));
        if (command.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
        action->setEnabled(false);
    }
    // Before the window's own enabling, which runs as a menu opens.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &BugReporterWindow::disableCommands);
    setMenuBar(bar);

    auto *form = new ccBugReporter(this);
    form->setFixedSize(523, 499);
    setCentralWidget(form);
    connect(this, &WindowQVR::windowClosed, form, &ccBugReporter::Event_Close);
    adjustSize();
    ResizeableQVR(false);
    CenterOnFrontScreen();
}

ccBugReporter *BugReporterWindow::myBugReporter() const
{
    return findChild<ccBugReporter *>(QStringLiteral("myBugReporter"));
}

void BugReporterWindow::EnableCommands()
{
    disableCommands();
    RunEnableMenuItems();
}

void BugReporterWindow::disableCommands()
{
    for (const Command &command : kCommands)
        findChild<QAction *>(QLatin1String(command.name))->setEnabled(false);
}

void BugReporterWindow::CenterOnFrontScreen()
{
    const QWidget *front = QApplication::activeWindow();
    const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}
