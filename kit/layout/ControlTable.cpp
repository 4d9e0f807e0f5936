/*
 * Builds a container's controls from a table of ControlRow, one row at a time. Each row's host is
 * the container, an earlier row's widget, or one page of it. The row's make function creates the
 * widget there, and applyRow sets its name, index, caption, font and kind-specific settings. The
 * host's AnchorLayout then places it by its design rectangle and locks. A row can name as parent
 * only a row above it. After the last row the focus order is set once, and only if some row has a
 * tab index; member and indexOf find controls again by object name and index.
 */
#include "kit/layout/ControlTable.h"

#include "kit/canvas/TexturedButtonQVR.h"
#include "kit/layout/ControlFont.h"
#include "kit/layout/EntryValidator.h"
#include "kit/layout/TriStateCheckBox.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/sidebar/SidebarListbox.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

const char *const IndexProperty = "ControlIndex";

QStringList rowsOf(const char *rows)
{
    // Items are separated by carriage returns: "a\rb" gives two items, an empty string gives one
    // empty item, and a null pointer gives none.
    return rows ? QString::fromUtf8(rows).split(QLatin1Char('\r')) : QStringList();
}

// The caption goes to the first of the kind's text properties.
void applyCaption(QWidget *widget, const char *caption)
{
    // The first property the kind has wins, so a QLineEdit takes the caption as its text rather
    // than its placeholder. A kind with none of the three ignores the caption.
    for (const char *property : {"text", "title", "placeholderText"}) {
        if (widget->metaObject()->indexOfProperty(property) >= 0) {
            widget->setProperty(property, QString::fromUtf8(caption));
            return;
        }
    }
}

void applyFont(QWidget *widget, const ControlRow &row)
{
    // Without a font, size or bold setting, the widget keeps its inherited font and gets no font
    // properties.
    if (row.font || row.textSize > 0 || row.bold)
        ControlFont::Apply(widget, row.font ? QString::fromUtf8(row.font) : ControlFont::System, row.textSize,
                           row.bold);
}

// A mask of "#"s takes digits only; the limit caps the length. Both hold
// for what is typed, not for text set by code (QLineEdit's own maximum
// length would cut a loaded value).
void applyEntry(QLineEdit *field, const ControlRow &row)
{
    // Any non-empty mask means digits only; its characters are not read further.
    const bool digitsOnly = row.mask && *row.mask;
    if (digitsOnly || row.limit > 0)
        field->setValidator(new EntryValidator(field, digitsOnly, row.limit));
}

void applyList(QComboBox *box, const ControlRow &row)
{
    box->addItems(rowsOf(row.list.rows));
    // An index at or past the end is ignored; -1 passes the check and leaves no item current.
    if (row.list.selected < box->count())
        box->setCurrentIndex(row.list.selected);
}

void applyRow(QWidget *widget, const ControlRow &row)
{
    widget->setObjectName(QString::fromUtf8(row.name));
    // Only rows with an index get the property, so indexOf answers NoIndex for all the others.
    if (row.index != ControlRow::NoIndex)
        widget->setProperty(IndexProperty, row.index);
    if (row.caption)
        applyCaption(widget, row.caption);
    applyFont(widget, row);
    if (!row.enabled)
        widget->setEnabled(false);
    if (row.alignment)
        widget->setProperty("alignment", QVariant::fromValue(row.alignment));
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        applyEntry(field, row);
    else if (auto *box = qobject_cast<QComboBox *>(widget))
        applyList(box, row);
    else if (auto *label = qobject_cast<QLabel *>(widget); label && row.multiline)
        label->setWordWrap(true);
}

// Page k (from 1) of a page or tab panel, nullptr when widget is none or
// has no such page.
QWidget *pageOf(const QWidget *widget, int page)
{
    // Pages count from 1, so page 0 or a page past the last gives nullptr from the panel.
    if (auto *stack = qobject_cast<const QStackedWidget *>(widget))
        return stack->widget(page - 1);
    if (auto *tabs = qobject_cast<const QTabWidget *>(widget))
        return tabs->widget(page - 1);
    return nullptr;
}

QList<QWidget *> pagesOf(const QWidget *widget)
{
    QList<QWidget *> pages;
    for (int page = 1; QWidget *each = pageOf(widget, page); ++page)
        pages.append(each);
    return pages;
}

// One build: the controls made so far by name, and where each stands.
class Builder
{
public:
    Builder(QWidget *container, QSize designSize, ControlTable::Options options)
        : m_container(container), m_designSize(designSize), m_options(options)
    {
    }

    void add(const ControlRow &row)
    {
        const auto [host, frame] = hostOf(row);
        QWidget *widget = row.make(host, row);
        applyRow(widget, row);
        const QRect design(row.rect.left, row.rect.top, row.rect.width, row.rect.height);
        // The host's layout is created for the first row placed in it and reused for the rest.
        anchorsOf(host, frame)->addAnchored(widget, design, row.locks);
        // A repeated name replaces the earlier entry, so later rows naming it as parent go into
        // the newest widget.
        m_rows.insert(QString::fromUtf8(row.name), {widget, design});
        // sequence is the row's place among its host's rows and breaks ties when tab indexes are
        // equal or missing.
        m_order[host].append({row.tabIndex, int(m_order[host].size()), widget});
        m_ordered = m_ordered || row.tabIndex >= 0;
        // Hooks run after the widget is placed, in table order; null hooks are skipped.
        for (ControlRow::Hook hook : row.hooks) {
            if (hook)
                hook(widget, m_container);
        }
    }

    // The focus order: each parent's controls by tab index, a panel's or
    // parent's own controls right after it, page by page.
    void orderFocus() const
    {
        if (!m_ordered)
            return;
        QList<QWidget *> chain;
        appendChain(m_container, chain);
        for (qsizetype i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }

    // The widget of a control in the focus chain: none for one that takes
    // no focus or holds other controls (Qt moves such a widget with all its
    // children), a tab panel's tab bar.
    static QWidget *focusTarget(QWidget *control)
    {
        if (auto *tabs = qobject_cast<QTabWidget *>(control))
            return tabs->tabBar();
        // A stacked panel never takes focus itself; appendChain walks its pages instead.
        if (!(control->focusPolicy() & Qt::TabFocus) || qobject_cast<QStackedWidget *>(control))
            return nullptr;
        return control;
    }

private:
    struct Made
    {
        QWidget *widget;
        QRect design;
    };
    struct Placed
    {
        int tabIndex;
        int sequence;
        QWidget *widget;
        bool operator<(const Placed &other) const
        {
            const auto key = [](const Placed &p) {
                // Rows without a tab index sort after all the others, in table order. For example,
                // tab indexes 2, -1, 0 in rows 0, 1, 2 give the order rows 2, 0, 1.
                return std::pair(p.tabIndex < 0 ? INT_MAX : p.tabIndex, p.sequence);
            };
            return key(*this) < key(other);
        }
    };

    // The widget a row's control goes into and the parent row it stands in.
    std::pair<QWidget *, const Made *> hostOf(const ControlRow &row) const
    {
        if (!row.parent)
            return {m_container, nullptr};
        const auto found = m_rows.constFind(QString::fromUtf8(row.parent));
        if (found == m_rows.cend()) {
            // A table naming a parent that no earlier row made: a mistake
            // in the table, shown on the container rather than lost.
            qWarning("ControlTable: %s names the unknown parent %s", row.name, row.parent);
            return {m_container, nullptr};
        }
        if (row.page > 0) {
            if (QWidget *page = pageOf(found->widget, row.page))
                return {page, &*found};
            qWarning("ControlTable: %s names the missing page %d of %s", row.name, row.page, row.parent);
        }
        // This is also reached when the named page is missing, so the control then goes into the
        // panel itself.
        return {found->widget, &*found};
    }

    AnchorLayout *anchorsOf(QWidget *host, const Made *frame) const
    {
        if (auto *layout = qobject_cast<AnchorLayout *>(host->layout()))
            return layout;
        // Top-level rows use the build's design size.
        if (!frame)
            return new AnchorLayout(host, m_designSize);
        // With PaneCoordinates, a page takes its rectangles in the coordinates of the container
        // that holds the parent, and follows where the parent actually puts the page.
        if (m_options.testFlag(ControlTable::PaneCoordinates))
            return new AnchorLayout(host, frame->widget, frame->design);
        // Otherwise rectangles are relative to the parent, and the design size is the parent row's
        // rectangle size, which for a panel's page is the whole panel.
        return new AnchorLayout(host, frame->design.size());
    }

    void appendChain(QWidget *host, QList<QWidget *> &chain) const
    {
        QList<Placed> placed = m_order.value(host);
        std::sort(placed.begin(), placed.end());
        for (const Placed &each : std::as_const(placed)) {
            if (QWidget *target = focusTarget(each.widget))
                chain.append(target);
            // Controls inside a parent follow it directly in the chain, then the controls of each
            // of its pages in page order.
            if (m_order.contains(each.widget))
                appendChain(each.widget, chain);
            for (QWidget *page : pagesOf(each.widget)) {
                if (m_order.contains(page))
                    appendChain(page, chain);
            }
        }
    }

    QWidget *m_container;
    QSize m_designSize;
    ControlTable::Options m_options;
    QHash<QString, Made> m_rows;
    // Keyed by host: the container, a parent row's widget, or one page.
    QHash<const QWidget *, QList<Placed>> m_order;
    // Set once any row has a tab index of 0 or more.
    bool m_ordered = false;
};

} // namespace

namespace ControlTable {

QWidget *PagePanel(QWidget *parent, const ControlRow &row)
{
    auto *panel = new QStackedWidget(parent);
    // Makes one empty page for each count in list.pages; rows fill them through their page number.
    for (int page = 0; page < row.list.pages; ++page)
        panel->addWidget(new QWidget);
    panel->setCurrentIndex(row.list.selected);
    return panel;
}

QWidget *TabPanel(QWidget *parent, const ControlRow &row)
{
    auto *panel = new QTabWidget(parent);
    for (const QString &tab : rowsOf(row.list.rows))
        panel->addTab(new QWidget, tab);
    panel->setCurrentIndex(row.list.selected);
    return panel;
}

QWidget *Label(QWidget *parent, const ControlRow &)
{
    auto *label = new QLabel(parent);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget *Separator(QWidget *parent, const ControlRow &row)
{
    auto *line = new QFrame(parent);
    // A rectangle at least as wide as it is tall draws a horizontal line: 100 by 2 is horizontal,
    // 2 by 100 vertical.
    line->setFrameShape(row.rect.width >= row.rect.height ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QWidget *CheckBox(QWidget *parent, const ControlRow &)
{
    return new TriStateCheckBox(parent);
}

QWidget *PushButton(QWidget *parent, const ControlRow &)
{
    return new QPushButton(parent);
}

QWidget *ComboBox(QWidget *parent, const ControlRow &)
{
    auto *box = new ComboBoxUndo(parent);
    // Turns off autocompletion, and typed text is not added as an item.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QWidget *TexturedButton(QWidget *parent, const ControlRow &row)
{
    auto *button = new TexturedButtonQVR(parent);
    if (row.caption)
        button->setCaption(QString::fromUtf8(row.caption));
    return button;
}

QWidget *SourceList(QWidget *parent, const ControlRow &row)
{
    auto *list = new SidebarListbox(parent);
    list->SetBackgroundStyle(row.list.style);
    if (row.list.rowHeight > 0)
        list->SetRowHeight(row.list.rowHeight);
    list->SetRequiresSelection(row.list.requiresSelection);
    list->SkipDefaultIndent = row.list.skipDefaultIndent;
    list->CustomRowPictureColumn = -1;
    list->SearchOnKeydown = true;
    list->setVerticalScrollBarPolicy(row.list.verticalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (row.list.border)
        list->setFrameShape(QFrame::StyledPanel);
    for (const QString &text : rowsOf(row.list.rows))
        list->AddRow(QStringList{text});
    // Only an index below ListCount is applied.
    if (row.list.selected < list->ListCount())
        list->SetListIndex(row.list.selected);
    return list;
}

void build(QWidget *container, QSize designSize, std::span<const ControlRow> rows, Options options)
{
    Builder builder(container, designSize, options);
    for (const ControlRow &row : rows)
        builder.add(row);
    // Focus is ordered only after every row exists, since the chain crosses hosts.
    builder.orderFocus();
}

QWidget *member(const QWidget *container, const char *name, int index)
{
    // Searches all descendants with that object name and answers the first whose index equals
    // index, or nullptr when none does. A control without the property matches NoIndex.
    const QList<QWidget *> members = container->findChildren<QWidget *>(QLatin1String(name));
    const auto found =
        std::find_if(members.cbegin(), members.cend(), [index](const QWidget *each) { return indexOf(each) == index; });
    return found == members.cend() ? nullptr : *found;
}

int indexOf(const QWidget *control)
{
    const QVariant index = control->property(IndexProperty);
    return index.isValid() ? index.toInt() : ControlRow::NoIndex;
}

} // namespace ControlTable
