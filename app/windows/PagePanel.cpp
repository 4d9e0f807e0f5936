/*
 * Builds the panel's pages once, each an empty widget with its own AnchorLayout of designSize, and
 * signals Change after the shown page has moved.
 */
#include "app/windows/PagePanel.h"

#include "kit/layout/AnchorLayout.h"

PagePanel::PagePanel(qint32 panelCount, QSize designSize, QWidget *parent) : QStackedWidget(parent)
{
    for (qint32 page = 0; page < panelCount; ++page) {
        auto *widget = new QWidget(this);
        new AnchorLayout(widget, designSize);
        addWidget(widget);
    }
}

void PagePanel::Value(qint32 page)
{
    if (page < 0 || page >= count() || page == currentIndex())
        return;
    setCurrentIndex(page);
    emit Change();
}
