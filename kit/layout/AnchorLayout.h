#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>

// Places the widgets of one container by their design rectangle and edge
// locks, as the window and pane layouts are drawn: each rectangle is given
// for the container at its design size, and on every resize
//   - locked left and right: the widget keeps both margins and stretches;
//   - locked right only: it keeps its right margin and moves;
//   - neither: it keeps its left position and width (locked left alone
//     means the same);
// and likewise from top to bottom. A widget never gets a negative size.
// Hidden widgets are placed too, so they stand right when shown.
//
// A page of a page or tab panel can take its rectangles in the coordinates
// of the container that holds the panel: the page's own origin and design
// size then follow from where the panel actually puts the page (its tab bar
// and frame are the style's), at each layout.
class AnchorLayout : public QLayout
{
    Q_OBJECT
public:
    enum Lock {
        LockLeft = 0x1,
        LockTop = 0x2,
        LockRight = 0x4,
        LockBottom = 0x8,
        LockTopLeft = LockTop | LockLeft,
        LockAll = LockLeft | LockTop | LockRight | LockBottom,
    };
    Q_DECLARE_FLAGS(Locks, Lock)

    // The layout of container, whose design size is designSize.
    AnchorLayout(QWidget *container, QSize designSize);
    // The layout of page, a page of panel (or panel itself), whose
    // rectangles are given in the coordinates in which panel's design
    // rectangle is panelDesign.
    AnchorLayout(QWidget *page, QWidget *panel, const QRect &panelDesign);
    ~AnchorLayout() override;

    // Places widget (made a child of the container) at design in the
    // container's design coordinates, held by locks.
    void addAnchored(QWidget *widget, const QRect &design, Locks locks);

    // Where a widget designed at design with locks stands in a container of
    // the given size.
    QRect placed(const QRect &design, Locks locks, QSize size) const;

    QSize designSize() const { return m_designSize; }
    // Where the design coordinates' origin lies in the container's: (0, 0)
    // but for a page laid out in the coordinates of its panel's container.
    QPoint designOrigin() const { return m_designOrigin; }

    // A placed widget's design rectangle (null for one not placed here), and
    // a new one for it when code moves or resizes the control; the widget is
    // placed again at once.
    QRect design(const QWidget *widget) const;
    void setDesign(const QWidget *widget, const QRect &design);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // A page in its panel's container's coordinates: its design origin and
    // size from the panel's current layout.
    void followPanel();

    struct Entry
    {
        QLayoutItem *item;
        QRect design;
        Locks locks;
    };
    QSize m_designSize;
    QPoint m_designOrigin;
    QPointer<QWidget> m_panel;
    QRect m_panelDesign;
    QList<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorLayout::Locks)

// The lock sets of the layout tables, named by the edges they hold.
namespace LockSet {
constexpr AnchorLayout::Locks None{};
constexpr AnchorLayout::Locks LT = AnchorLayout::LockLeft | AnchorLayout::LockTop;
constexpr AnchorLayout::Locks LTR = LT | AnchorLayout::LockRight;
constexpr AnchorLayout::Locks LTRB = AnchorLayout::LockAll;
constexpr AnchorLayout::Locks TR = AnchorLayout::LockTop | AnchorLayout::LockRight;
constexpr AnchorLayout::Locks RB = AnchorLayout::LockRight | AnchorLayout::LockBottom;
constexpr AnchorLayout::Locks LB = AnchorLayout::LockLeft | AnchorLayout::LockBottom;
constexpr AnchorLayout::Locks LRB = AnchorLayout::LockLeft | RB;
constexpr AnchorLayout::Locks TRB = AnchorLayout::LockTop | RB;
} // namespace LockSet
