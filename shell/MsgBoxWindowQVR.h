#pragma once

#include "kit/window/WindowQVR.h"

class ccMsgBox;

// A message window: one ccMsgBox filling it, 475 points wide, not
// resizable, no minimise or zoom button, an empty title, never listed in the
// Window menu. Return and Enter press OK; Ctrl+W closes it (File > Close).
// The three forms differ in their frame and close box only.
class MsgBoxWindowQVR : public WindowQVR
{
    Q_OBJECT
public:
    enum class Form { Document, MovableModal, Sheet };

    Form form() const { return m_form; }
    ccMsgBox *ctnMsgBox() const { return m_ctnMsgBox; }

protected:
    MsgBoxWindowQVR(Form form, QWidget *parent);

private:
    Form m_form;
    ccMsgBox *m_ctnMsgBox = nullptr;
};

// A modeless message: a document window with a close box.
class wndMsgBox : public MsgBoxWindowQVR
{
    Q_OBJECT
public:
    explicit wndMsgBox(QWidget *parent = nullptr) : MsgBoxWindowQVR(Form::Document, parent) {}
};

// A modal message: an application-modal dialog without a close box.
class wndMsgBoxModal : public MsgBoxWindowQVR
{
    Q_OBJECT
public:
    explicit wndMsgBoxModal(QWidget *parent = nullptr) : MsgBoxWindowQVR(Form::MovableModal, parent) {}
};

// A message shown as a sheet: a window-modal dialog on its parent window.
class wndMsgBoxSheet : public MsgBoxWindowQVR
{
    Q_OBJECT
public:
    explicit wndMsgBoxSheet(QWidget *parent = nullptr) : MsgBoxWindowQVR(Form::Sheet, parent) {}
};
