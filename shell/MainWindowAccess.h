#pragma once

#include <QPointer>

class ContainerQVR;
class QMessageBox;
class QWidget;

// How the panes of the main window, their editors and the member picker
// reach the main window and, through it, each other: the five panes by
// their accessors (cast to the pane's own class) and the confirmation
// dialog kept while a pane shows it as a sheet. The main window implements
// it.
class MainWindowAccess
{
public:
    virtual ~MainWindowAccess() = default;

    virtual ContainerQVR *ccSharePoints1() const = 0;
    virtual ContainerQVR *ccUserSettings1() const = 0;
    virtual ContainerQVR *ccGroupSettings1() const = 0;
    virtual ContainerQVR *ccSharingSettings1() const = 0;
    virtual ContainerQVR *ccSMBSettings1() const = 0;

    // The confirmation dialog that a pane shows as a sheet over the window;
    // the window never sets it. A sheet is a child of the window, so it goes
    // with the window.
    QPointer<QMessageBox> wMsg;

    // The main window that holds control (its top-level window), nullptr
    // when the control is in another window.
    static MainWindowAccess *Of(const QWidget *control);
};
