#pragma once

#include "kit/window/WindowQVR.h"

class QLabel;

// The About window: the application's icon, name, version, what it does and
// the copyright, 284 x 226, fixed, with a close button only and no menu
// bar. Escape and Ctrl+W close it. Never listed in the Window menu.
class wndAbout : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndAbout(QWidget *parent = nullptr);

    QLabel *lblAppName() const;
    QLabel *lblAppVersion() const;
    QLabel *lblAppInfo() const;
    QLabel *lblCopyright() const;

protected:
    void Open() override;
    void keyPressEvent(QKeyEvent *event) override;
};
