#include "kit/ControlTable.h"

#include "kit/ControlFont.h"

#include <QHash>

namespace {

// The caption goes to the first of the kind's text properties.
void applyCaption(QWidget *widget, const char *caption)
{
    for (const char *property : {"text", "title", "placeholderText"}) {
        if (widget->metaObject()->indexOfProperty(property) >= 0) {
            widget->setProperty(property, QString::fromUtf8(caption));
            return;
        }
    }
}

AnchorLayout *anchorsOf(QWidget *widget, QSize designSize)
{
    if (auto *layout = qobject_cast<AnchorLayout *>(widget->layout()))
        return layout;
    return new AnchorLayout(widget, designSize);
}

} // namespace

namespace ControlTable {

void build(QWidget *container, QSize designSize, std::span<const ControlRow> rows)
{
    QHash<QString, QWidget *> made;
    QHash<const QWidget *, QSize> designSizes{{container, designSize}};
    for (const ControlRow &row : rows) {
        QWidget *parent = row.parent ? made.value(QString::fromUtf8(row.parent)) : container;
        if (!parent) {
            // A table naming a parent that no earlier row made: a mistake
            // in the table, shown on the container rather than lost.
            qWarning("ControlTable: %s names the unknown parent %s", row.name, row.parent);
            parent = container;
        }
        QWidget *widget = row.make(parent);
        const QString name = QString::fromUtf8(row.name);
        widget->setObjectName(name);
        if (row.caption)
            applyCaption(widget, row.caption);
        if (row.font || row.textSize > 0)
            ControlFont::Apply(widget, row.font ? QString::fromUtf8(row.font) : ControlFont::System, row.textSize);
        const QRect design(row.rect.left, row.rect.top, row.rect.width, row.rect.height);
        anchorsOf(parent, designSizes.value(parent))->addAnchored(widget, design, row.locks);
        designSizes.insert(widget, design.size());
        made.insert(name, widget);
    }
}

} // namespace ControlTable
