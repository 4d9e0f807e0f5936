/*
 * Small widget queries built on Qt's meta-object data, the parent chain, the window pixel ratio
 * and font metrics.
 */
#include "common/ExtensionRectControl.h"

#include "common/core/GlobalMethods.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

namespace {

constexpr qint32 kFirstHighResolutionSystem = 0x1070;

// The class name without its namespace or enclosing class.
QString plainClassName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // lastIndexOf gives -1 when there is no colon, so mid(0) keeps the whole name; "ns::Dialog"
    // becomes "Dialog".
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

namespace ExtensionRectControl {

float BackingScaleFactorQVR(const QWidget *window)
{
    if (!GlobalMethods::IsAtLeastOS(kFirstHighResolutionSystem) || !window)
        return 1.0f;
    // The ratio is read from the top-level window, not from the widget itself.
    return static_cast<float>(window->window()->devicePixelRatioF());
}

qint32 GetBestHeightQVR(const QLabel *label)
{
    if (!label)
        return 0;
    const QRect box(0, 0, label->width(), label->height());
    // Only the box's width limits the wrapping; the height returned is the wrapped text's own and
    // may exceed the label's.
    return QFontMetrics(label->font()).boundingRect(box, Qt::TextWordWrap, label->text()).height();
}

bool ControlClassMatchesQVR(const QObject *control, const QString &className)
{
    if (!control)
        return false;
    for (const QMetaObject *type = control->metaObject(); type; type = type->superClass()) {
        if (QString::fromLatin1(type->className()).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString PathToControlQVR(const QWidget *control)
{
    if (!control)
        return {};
    QStringList names{control->objectName()};
    const QWidget *current = control;
    // The walk stops below the window, whose class name comes first instead. A widget that is
    // itself a window gives "Class.name", and its own name is kept even when empty.
    while (!current->isWindow() && current->parentWidget() && !current->parentWidget()->isWindow()) {
        current = current->parentWidget();
        if (!current->objectName().isEmpty())
            names.prepend(current->objectName());
    }
    names.prepend(plainClassName(control->window()));
    return names.join(QLatin1Char('.'));
}

} // namespace ExtensionRectControl
