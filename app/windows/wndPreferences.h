#pragma once

#include "app/windows/PagedWindow.h"
#include "panes/advanced/ccDebugSettings.h"
#include "shell/PreferencesWindowAccess.h"
#include "updates/ccSoftwareUpdate.h"

class QCheckBox;
struct CrossToolbarItemQVR;

// The program's settings window, 481 wide, not resizable: a toolbar whose
// items switch between the General page (two options written at once), the
// Software Update pane and, in debugging mode, the Debug pane (page 3 is
// blank). Each page sets the content height. It remembers the page shown
// and its toolbar's modes in "WindowPreferences" and is never listed in the
// Window menu.
class wndPreferences : public PagedWindow, public PreferencesWindowAccess
{
    Q_OBJECT
public:
    explicit wndPreferences(QWidget *parent = nullptr);

    // True while ConfigureControls sets the check boxes.
    bool assigningValues = false;

    QCheckBox *chkShowInvisible() const;
    QCheckBox *chkShowConfirm() const;
    ccSoftwareUpdate *ccSoftwareUpdate1() const override;
    ccDebugSettings *ccDebugSettings1() const override;
    CrossToolbarQVR *xToolbar() const { return m_toolbar; }

    // Shows pane 0, 1 or 2 with its title, toolbar item and content height.
    // Refused while an animated switch runs.
    void ChangeTitle(qint32 pane, bool animate);
    // Sets both check boxes from their preferences, writing nothing.
    void ConfigureControls();
    void ToolbarInitialize();
    void ToolbarHandleClickQVR(const QString &identifier);

protected:
    void Open() override;
    void Close() override;

private:
    void CheckBoxAction(QCheckBox *box, const QString &key);
    void xToolbar_Action(const CrossToolbarItemQVR &item);

    CrossToolbarQVR *m_toolbar;
};
