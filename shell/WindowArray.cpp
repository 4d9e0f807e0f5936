/*
 * Builds a checkable Window-menu entry captioned by its window's title.
 */
#include "shell/WindowArray.h"

WindowArray::WindowArray(WindowQVR *window, qint32 index, QObject *parent) : QAction(parent), m_window(window)
{
    setObjectName(QStringLiteral("WindowArray"));
    setProperty("AutoEnable", false);
    setProperty("Index", index);
    QString caption = window->windowTitle();
    // Doubled ampersands show literally instead of marking a mnemonic.
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    setText(caption);
    setCheckable(true);
}
