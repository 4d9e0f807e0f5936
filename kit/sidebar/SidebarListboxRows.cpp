// Rows, cells and their records; the scroll upkeep.
#include "kit/sidebar/SidebarListbox.h"

#include "kit/sidebar/SidebarListboxCellData.h"
#include "kit/sidebar/SidebarListboxData.h"

#include <algorithm>

namespace {

// The most values AddRowWithColumnsQVR takes: column 0 and columns 1 to 64.
constexpr qint32 MaxColumnValues = 65;

// A record that is not a header, has a null picture and an empty tag, is not an entire-list
// header, and has the given row type.
std::unique_ptr<SidebarListboxData> emptyRecord(qint32 rowType = 0)
{
    return std::make_unique<SidebarListboxData>(false, PictureQVR(), rowType, QVariant(), false);
}

} // namespace

SidebarListboxData &SidebarListbox::PrivateRowData(qint32 row)
{
    // If the row holds no SidebarListboxData, or holds data of another type, an empty record
    // replaces it, so even a read creates the record.
    if (auto *record = dynamic_cast<SidebarListboxData *>(RowData(row)))
        return *record;
    SetRowData(row, emptyRecord());
    return static_cast<SidebarListboxData &>(*RowData(row));
}

SidebarListboxCellData &SidebarListbox::PrivateCellData(qint32 row, qint32 column)
{
    // Creates and stores an empty cell record the same way when the cell has none of this type.
    if (auto *record = dynamic_cast<SidebarListboxCellData *>(CellData(row, column)))
        return *record;
    SetCellData(row, column, std::make_unique<SidebarListboxCellData>());
    return static_cast<SidebarListboxCellData &>(*CellData(row, column));
}

// Adding, inserting and removing rows

void SidebarListbox::finishNewRow(std::unique_ptr<SidebarListboxData> record, qint32 indent, bool redraw)
{
    // Applies the indent as column 0's alignment offset, stores the record, refreshes the
    // scrollbar, and on request invalidates the whole row (column -1).
    const qint32 row = LastIndex();
    SetCellAlignmentOffset(row, 0, indent);
    SetRowData(row, std::move(record));
    UpdateScrollbar();
    if (redraw)
        InvalidateCell(row, -1);
}

void SidebarListbox::AddRowSmartQVR(const QString &text, bool isHeader, const QVariant &tag, const PictureQVR &picture,
                                    qint32 indent)
{
    Listbox::AddRow(text);
    // Plain rows are created with row type 0; folders use row type 1.
    finishNewRow(std::make_unique<SidebarListboxData>(isHeader, picture, 0, tag, false), indent, true);
}

void SidebarListbox::InsertRowSmartQVR(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                                       const PictureQVR &picture, qint32 indent, bool isEntireListHeader)
{
    Listbox::InsertRow(row, text, 0);
    finishNewRow(std::make_unique<SidebarListboxData>(isHeader, picture, 0, tag, isEntireListHeader), indent, true);
}

void SidebarListbox::AddFolderSmartQVR(const QString &text, bool isHeader, const QVariant &tag,
                                       const PictureQVR &picture, qint32 indent)
{
    Listbox::AddFolder(text);
    finishNewRow(std::make_unique<SidebarListboxData>(isHeader, picture, 1, tag, false), indent, true);
}

void SidebarListbox::InsertFolder(qint32 row, const QString &text, bool isHeader, const QVariant &tag,
                                  const PictureQVR &picture, qint32 indent)
{
    Listbox::InsertFolder(row, text, 0);
    // Passes false for redraw, so the new folder row is not invalidated here.
    finishNewRow(std::make_unique<SidebarListboxData>(isHeader, picture, 1, tag, false), indent, false);
}

void SidebarListbox::AddFolder(const QString &text)
{
    Listbox::AddFolder(text);
    finishNewRow(emptyRecord(1), 0, true);
}

void SidebarListbox::InsertRow(qint32 row, const QString &text, qint32 indent)
{
    Listbox::InsertRow(row, text, 0);
    finishNewRow(emptyRecord(), indent, true);
}

void SidebarListbox::AddRow(const QStringList &texts)
{
    // An empty list adds nothing; texts after the first fill columns 1 onward before the record is
    // stored.
    if (texts.isEmpty())
        return;
    Listbox::AddRow(texts.first());
    const qint32 row = LastIndex();
    for (qint32 i = 1; i < texts.size(); ++i)
        SetCell(row, i, texts.at(i));
    finishNewRow(emptyRecord(), 0, true);
}

void SidebarListbox::AddRowWithCellTagsQVR(const QString &text, const QVariantList &cellTags)
{
    // Tags are set from column 0 onward, one per list entry.
    AddRow({text});
    const qint32 row = LastIndex();
    for (qint32 i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, i, cellTags.at(i));
}

void SidebarListbox::AddRowWithColumnsQVR(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    AddRow({texts.first()});
    const qint32 row = LastIndex();
    // Texts past the first 65 are dropped; e.g. 70 texts fill columns 0 to 64.
    for (qint32 i = 1; i < std::min<qint32>(static_cast<qint32>(texts.size()), MaxColumnValues); ++i)
        SetCell(row, i, texts.at(i));
}

void SidebarListbox::AddRowWithRowTagAndCellTagsQVR(const QString &text, const QVariant &rowTag,
                                                    const QVariantList &cellTags)
{
    AddRow({text});
    const qint32 row = LastIndex();
    SetRowTag(row, rowTag);
    for (qint32 i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, i, cellTags.at(i));
}

void SidebarListbox::RemoveRow(qint32 row)
{
    Listbox::RemoveRow(row);
    // Keeps the scroll position no greater than the new row count.
    SetScrollPosition(std::min(ScrollPosition(), ListCount()));
    UpdateScrollbar();
}

void SidebarListbox::DeleteAllRows()
{
    // The scroll position is reset before the rows go, so it never points past an empty list.
    SetScrollPosition(0);
    Listbox::DeleteAllRows();
    UpdateScrollbar();
}

// Row data

QVariant SidebarListbox::RowTag(qint32 row)
{
    return PrivateRowData(row).RowTag;
}

void SidebarListbox::SetRowTag(qint32 row, const QVariant &tag)
{
    PrivateRowData(row).RowTag = tag;
}

bool SidebarListbox::RowShowCount(qint32 row)
{
    return PrivateRowData(row).RowShowCount;
}

void SidebarListbox::SetRowShowCount(qint32 row, bool show)
{
    PrivateRowData(row).RowShowCount = show;
    InvalidateCell(row, -1);
    viewport()->update();
}

QVariant SidebarListbox::RowCountBoxValue(qint32 row)
{
    return PrivateRowData(row).RowCountBoxValue;
}

void SidebarListbox::SetRowCountBoxValue(qint32 row, const QVariant &value)
{
    PrivateRowData(row).RowCountBoxValue = value;
    // Redraws only while the badge is shown; otherwise only the value is stored.
    if (RowShowCount(row)) {
        InvalidateCell(row, -1);
        viewport()->update();
    }
}

bool SidebarListbox::RowIsHeader(qint32 row)
{
    // Out-of-bounds rows report false without creating a record.
    return RowInBounds(row) && PrivateRowData(row).RowIsHeader;
}

void SidebarListbox::SetRowIsHeader(qint32 row, bool header)
{
    PrivateRowData(row).RowIsHeader = header;
    InvalidateCell(row, -1);
}

qint32 SidebarListbox::RowTypeForIndex(qint32 row)
{
    return PrivateRowData(row).RowType;
}

PictureQVR SidebarListbox::RowPictureRetina(qint32 row, bool askIfMissing)
{
    SidebarListboxData &record = PrivateRowData(row);
    // The event is asked only for a missing picture; a null answer is not stored, so the next call
    // with askIfMissing asks again.
    if (askIfMissing && record.RowPicture.isNull()) {
        const PictureQVR answer = Event_GetCustomRowIcon(row);
        if (!answer.isNull())
            PrivateRowData(row).RowPicture = answer;
    }
    return PrivateRowData(row).RowPicture;
}

void SidebarListbox::SetRowPictureRetina(qint32 row, const PictureQVR &picture)
{
    PrivateRowData(row).RowPicture = picture;
    // Only column 0 is invalidated.
    InvalidateCell(row, 0);
}

bool SidebarListbox::UseAltRowTextColor(qint32 row)
{
    return PrivateRowData(row).UseAltRowTextColor;
}

void SidebarListbox::SetUseAltRowTextColor(qint32 row, bool use)
{
    PrivateRowData(row).UseAltRowTextColor = use;
    InvalidateCell(row, -1);
}

QColor SidebarListbox::RowTextColor(qint32 row)
{
    return PrivateRowData(row).RowTextColor;
}

void SidebarListbox::SetRowTextColor(qint32 row, const QColor &color)
{
    PrivateRowData(row).RowTextColor = color;
    InvalidateCell(row, -1);
}

bool SidebarListbox::ActualRowIsEntireListHeaderQVR(qint32 row)
{
    // When row 0 is an entire-list header, the row at the scroll position reads row 0's flag; e.g.
    // scroll position 5 makes row 5 report true.
    const bool floating = ListCount() > 0 && PrivateRowData(0).RowIsEntireListHeader;
    const qint32 target = floating && row == ScrollPosition() ? 0 : row;
    return RowInBounds(target) && PrivateRowData(target).RowIsEntireListHeader;
}

void SidebarListbox::SetActualRowIsEntireListHeaderQVR(qint32 row, bool header)
{
    PrivateRowData(row).RowIsEntireListHeader = header;
    InvalidateCell(row, -1);
}

bool SidebarListbox::VisualRowIsEntireListHeaderQVR(qint32 row)
{
    if (ListCount() > 0 && PrivateRowData(0).RowIsEntireListHeader && row == ScrollPosition())
        return true;
    return ActualRowIsEntireListHeaderQVR(row);
}

qint32 SidebarListbox::RowLevelQVR(qint32 row)
{
    return PrivateRowData(row).RowLevel;
}

void SidebarListbox::SetRowLevelQVR(qint32 row, qint32 level)
{
    PrivateRowData(row).RowLevel = level;
    InvalidateCell(row, -1);
}

// Cell data

QVariant SidebarListbox::CellTag(qint32 row, qint32 column)
{
    return PrivateCellData(row, column).Tag;
}

void SidebarListbox::SetCellTag(qint32 row, qint32 column, const QVariant &tag)
{
    PrivateCellData(row, column).Tag = tag;
}

bool SidebarListbox::CellHasCheckboxQVR(qint32 row, qint32 column)
{
    return PrivateCellData(row, column).HasCheckbox;
}

void SidebarListbox::SetCellHasCheckBoxQVR(qint32 row, qint32 column, bool hasCheckbox)
{
    PrivateCellData(row, column).HasCheckbox = hasCheckbox;
    InvalidateCell(row, column);
}

void SidebarListbox::SetCellCheck(qint32 row, qint32 column, bool checked)
{
    Listbox::SetCellCheck(row, column, checked);
    // Event_CellAction fires after every set, whether or not the check state changed.
    Event_CellAction(row, column);
}

// Scroll upkeep

void SidebarListbox::UpdateScrollbar()
{
    // The event runs first. Then the scroll position is clamped to the row count, and when row 0
    // is an entire-list header that has moved, both the old and the new rows are invalidated; e.g.
    // scrolling from 3 to 7 redraws rows 3 and 7.
    Event_UpdateScrollbar();
    if (ListCount() < ScrollPosition())
        SetScrollPosition(ListCount());
    if (ListCount() > 0 && ActualRowIsEntireListHeaderQVR(0) && LastCustomHeaderRowDrawnAs != ScrollPosition()) {
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
        LastCustomHeaderRowDrawnAs = ScrollPosition();
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
    }
}
