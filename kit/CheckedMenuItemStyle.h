#pragma once

#include <QProxyStyle>

// The program's style: Qt's own, except for a checked menu item that carries
// a picture. Qt's styles draw such an item with its picture in the check
// mark's place and only a faint frame round it, so that it hardly reads as
// checked; here it is drawn without its picture while checked, with the
// check mark.
class CheckedMenuItemStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
