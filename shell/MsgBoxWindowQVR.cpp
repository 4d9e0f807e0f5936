#include "shell/MsgBoxWindowQVR.h"

#include "kit/window/DefaultButtons.h"
#include "shell/ccMsgBox.h"

#include <QAction>

MsgBoxWindowQVR::MsgBoxWindowQVR(Form form, QWidget *parent) : WindowQVR(parent), m_form(form)
{
    setWindowFlags(form == Form::Document ? Qt::Window : Qt::Dialog);
    setWindowTitle(QString());
    m_ctnMsgBox = new ccMsgBox(this);
    m_ctnMsgBox->setObjectName(QStringLiteral("ctnMsgBox"));
    setCentralWidget(m_ctnMsgBox);
    ResizeableQVR(false);
    HasMinimizeBoxQVR(false);
    HasMaximizeBoxQVR(false);
    HasCloseBoxQVR(form == Form::Document);
    Width(475);
    Height(106);

    auto *close = new QAction(this);
    close->setObjectName(QStringLiteral("FileClose"));
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    addAction(close);
    // OK is the default button: Return and Enter press it.
    DefaultButtons::Install(this);
    // Opening binds File > Close and keeps the window out of the Window menu.
    OpenWindow();
}
