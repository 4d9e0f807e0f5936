/*
 * Builds either report window around a fresh report form; the two kinds differ only in the close
 * button and modality.
 */
#include "bugreport/BugReporterWindow.h"

#include "bugreport/ccBugReporter.h"
#include "shell/menuMain.h"

#include <QMenuBar>

BugReporterWindow::BugReporterWindow(Kind kind)
{
    setWindowTitle(QStringLiteral("Report a Bug"));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Only the interactive window gets a close button in its title bar.
    if (kind == Kind::Interactive)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    // The crash window is movable-modal: it blocks the program, and the
    // Window menu lists no modal window.
    if (kind == Kind::Crash)
        setWindowModality(Qt::ApplicationModal);
    menuMain::Instance().BuildBar(this);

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
    // Found by object name, so the result is null unless the form carries the name
    // "myBugReporter".
    return findChild<ccBugReporter *>(QStringLiteral("myBugReporter"));
}
