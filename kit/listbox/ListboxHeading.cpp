// The heading row of the list.
#include "kit/listbox/Listbox.h"

#include "kit/listbox/ListboxRow.h"

#include <QHeaderView>
#include <QStandardItemModel>

void Listbox::SetHasHeading(bool on)
{
    if (on == HasHeading())
        return;
    if (!on) {
        delete m_header;
        delete m_headerModel;
        m_header = nullptr;
        m_headerModel = nullptr;
        // Without the heading, the rows take back the strip that the top margin kept above them.
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    m_headerModel = new QStandardItemModel(this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headerModel);
    m_header->setSectionsClickable(true);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setStretchLastSection(false);
    // Clicks go through clickHeading: headerPressed first, then the list's own sorting.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) { clickHeading(column); });
    m_header->show();
    syncHeading();
}

void Listbox::syncHeading()
{
    if (!m_header)
        return;
    m_headerModel->setColumnCount(m_columnCount);
    for (qint32 column = 0; column < m_columnCount; ++column)
        m_headerModel->setHeaderData(column, Qt::Horizontal, m_columns[size_t(column)].heading);
    const qint32 height = m_header->sizeHint().height();
    // The top viewport margin leaves room for the heading, which is placed in that strip just
    // above the viewport and as wide as it.
    setViewportMargins(0, height, 0, 0);
    m_header->setGeometry(viewport()->x(), viewport()->y() - height, viewport()->width(), height);
    // Sections take the actual widths, so shared (-1) columns line up with the cells below.
    for (qint32 column = 0; column < m_columnCount; ++column)
        m_header->resizeSection(column, ColumnWidthActual(column));
    // The offset scrolls the headings sideways along with the cells.
    m_header->setOffset(m_scrollPositionX);
    m_header->setSortIndicatorShown(m_sortedColumn >= 0);
    // Any direction other than -1 shows as ascending.
    if (m_sortedColumn >= 0)
        m_header->setSortIndicator(m_sortedColumn, m_columns[size_t(m_sortedColumn)].sortDirection == -1
                                                       ? Qt::DescendingOrder
                                                       : Qt::AscendingOrder);
}

void Listbox::clickHeading(qint32 column)
{
    if (headerPressed(column))
        return;
    // Not taken: the list sorts by the column, the other way round when it
    // is sorted by it already.
    if (column == m_sortedColumn)
        SetColumnSortDirection(column, ColumnSortDirection(column) == 1 ? -1 : 1);
    // For example, sorted ascending by column 2: a click on 2 makes it descending and sorts again;
    // a click on 0 sorts by column 0 in its own direction.
    SetHeadingIndex(column);
    SetSortedColumn(column);
    Sort();
}
