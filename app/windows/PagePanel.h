#pragma once

#include <QStackedWidget>

// A page panel: a fixed number of pages, one shown at a time. Value is the
// page shown; Change is raised when it becomes another page, never when it
// is set to the page already shown.
class PagePanel : public QStackedWidget
{
    Q_OBJECT
public:
    // Pages of designSize, each laid out by an AnchorLayout of that size.
    PagePanel(qint32 panelCount, QSize designSize, QWidget *parent = nullptr);

    qint32 PanelCount() const { return count(); }
    qint32 Value() const { return currentIndex(); }
    // A page outside 0 ... PanelCount - 1 is ignored.
    void Value(qint32 page);

signals:
    void Change();
};
