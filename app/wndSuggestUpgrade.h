#pragma once

#include "kit/window/WindowQVR.h"

#include <functional>

class ApplicationIconCanvas;
class QCheckBox;
class QLabel;
class QPushButton;

// The unsupported-system warning that start-up shows on a system older than
// the program supports: Quit ends the process at once, Continue (or Close)
// stores whether the warning is to come back and lets start-up go on.
class wndSuggestUpgrade : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndSuggestUpgrade(QWidget *parent = nullptr);

    ApplicationIconCanvas *cvsAppIcon() const;
    QLabel *lblBigBoldInfo() const;
    QLabel *lblSmallInfo() const;
    QCheckBox *chkTigerWarning() const;
    QPushButton *btnQuit() const;
    QPushButton *btnSubmitReport() const;

    // Shows the window modally, centred on the screen; returns when it has
    // closed.
    void ShowModal();

    // How Quit ends the process (tests): by default at once, with the code.
    using Exit = std::function<void(int code)>;
    static void SetExit(Exit exit);

protected:
    bool CancelClose(bool appQuitting) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnQuit_Action();
    void btnSubmitReport_Action();
};
