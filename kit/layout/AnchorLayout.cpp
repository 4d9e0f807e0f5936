#include "kit/layout/AnchorLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// One axis: the start and length of a widget whose design span is
// (start, length) in a container grown by delta.
std::pair<int, int> placeAxis(int start, int length, bool lockStart, bool lockEnd, int delta)
{
    if (lockEnd && lockStart)
        return {start, std::max(0, length + delta)};
    if (lockEnd)
        return {start + delta, length};
    return {start, length};
}

} // namespace

AnchorLayout::AnchorLayout(QWidget *container, QSize designSize) : QLayout(container), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::AnchorLayout(QWidget *page, QWidget *panel, const QRect &panelDesign)
    : AnchorLayout(page, panelDesign.size())
{
    m_panel = panel;
    m_panelDesign = panelDesign;
    m_designOrigin = panelDesign.topLeft();
}

AnchorLayout::~AnchorLayout()
{
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

void AnchorLayout::addAnchored(QWidget *widget, const QRect &design, Locks locks)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), design, locks});
    widget->setGeometry(
        placed(design.translated(-m_designOrigin), locks, geometry().isValid() ? geometry().size() : m_designSize));
    invalidate();
}

QRect AnchorLayout::placed(const QRect &design, Locks locks, QSize size) const
{
    const auto [x, width] = placeAxis(design.x(), design.width(), locks.testFlag(LockLeft), locks.testFlag(LockRight),
                                      size.width() - m_designSize.width());
    const auto [y, height] = placeAxis(design.y(), design.height(), locks.testFlag(LockTop), locks.testFlag(LockBottom),
                                       size.height() - m_designSize.height());
    return QRect(x, y, width, height);
}

QRect AnchorLayout::design(const QWidget *widget) const
{
    for (const Entry &entry : m_entries)
        if (entry.item->widget() == widget)
            return entry.design;
    return {};
}

void AnchorLayout::setDesign(const QWidget *widget, const QRect &design)
{
    for (Entry &entry : m_entries) {
        if (entry.item->widget() == widget) {
            entry.design = design;
            entry.item->widget()->setGeometry(placed(design.translated(-m_designOrigin), entry.locks,
                                                     geometry().isValid() ? geometry().size() : m_designSize));
        }
    }
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    // Items added without a design rectangle stay where they are.
    m_entries.append({item, item->geometry(), LockTopLeft});
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

int AnchorLayout::count() const
{
    return int(m_entries.size());
}

QSize AnchorLayout::sizeHint() const
{
    return m_designSize;
}

QSize AnchorLayout::minimumSize() const
{
    return QSize(0, 0);
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    followPanel();
    // Design rectangles are in the container's own coordinates, whatever
    // margins its frame or title keeps.
    const QRect area = parentWidget() ? parentWidget()->rect() : rect;
    for (const Entry &entry : std::as_const(m_entries)) {
        const QRect target =
            placed(entry.design.translated(-m_designOrigin), entry.locks, area.size()).translated(area.topLeft());
        // Set on the widget itself: a layout item skips hidden widgets.
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(target);
        else
            entry.item->setGeometry(target);
    }
}

void AnchorLayout::followPanel()
{
    QWidget *page = parentWidget();
    if (!m_panel || !page)
        return;
    // What the panel keeps for itself around the page (tab bar, frame)
    // does not change with its size.
    const QSize chrome = m_panel->size() - page->size();
    m_designOrigin = m_panelDesign.topLeft() + page->mapTo(m_panel, QPoint(0, 0));
    m_designSize = m_panelDesign.size() - chrome;
}
