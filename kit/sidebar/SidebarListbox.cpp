/*
 * Extends Listbox with sidebar styling: alternating row colours, a desktop theme read once from
 * the global preferences, a drag highlight row and cell font settings. open gives each row without
 * data an empty SidebarListboxData record, sets minimum widths for heading columns and defaults
 * the cell font before raising Open. Each style setter stores its value and then calls
 * InvalidateCell(-1, -1).
 */
#include "kit/sidebar/SidebarListbox.h"

#include "common/prefs/CFPreferences.h"
#include "kit/sidebar/SidebarListboxCellData.h"
#include "kit/sidebar/SidebarListboxData.h"

namespace {

const QString GlobalDomain = QStringLiteral(".GlobalPreferences");
// The colour variant of the global domain that stands for graphite.
constexpr qint64 GraphiteVariant = 6;

// The appearance theme of the desktop, from the global preferences domain.
QString currentTheme()
{
    const PlistValue variant = CFPreferences::copyAppValue(QStringLiteral("AppleAquaColorVariant"), GlobalDomain);
    // An integer preference is used as it is; any other kind is read through its trimmed text, and
    // text that does not parse gives 0, which selects the blue theme.
    const qint64 number =
        variant.kind() == PlistValue::Kind::Integer ? variant.integer() : variant.string().trimmed().toLongLong();
    return number == GraphiteVariant ? SidebarListbox::GraphiteTheme : SidebarListbox::BlueTheme;
}

} // namespace

SidebarListbox::SidebarListbox(QWidget *parent)
    : Listbox(parent), OddRowColor(249, 249, 249), EvenRowColor(237, 241, 245), mCurrentAppleTheme(currentTheme())
{
}

SidebarListbox::~SidebarListbox() = default;

void SidebarListbox::open()
{
    // No row is drag-highlighted when the list opens.
    mDragHighlightRow = -1;
    // Rows of the layout get their empty record here; a row that code added
    // before the list was first shown keeps the record it was given.
    for (qint32 row = 0; row < ListCount(); ++row) {
        if (!RowData(row))
            SetRowData(row, std::make_unique<SidebarListboxData>(false, PictureQVR(), 0, QVariant(), false));
    }
    if (HasHeading()) {
        for (qint32 column = 0; column < ColumnCount(); ++column)
            SetColumnMinWidth(column, 20);
    }
    // The cell font defaults to the list's text font and size only when none was set before open.
    if (mCellTextFont.isEmpty()) {
        mCellTextFont = TextFont();
        mCellTextSize = static_cast<qint32>(TextSize());
    }
    UpdateScrollbar();
    Event_Open();
}

void SidebarListbox::focusInEvent(QFocusEvent *event)
{
    // The flag is set before the base handler runs and the viewport repainted after, so drawing
    // sees the new focus state.
    HasFocus = true;
    Listbox::focusInEvent(event);
    viewport()->update();
}

void SidebarListbox::focusOutEvent(QFocusEvent *event)
{
    HasFocus = false;
    Listbox::focusOutEvent(event);
    viewport()->update();
}

void SidebarListbox::SetListIndex(qint32 row)
{
    // -1 clears the selection; a row out of range or a header row is ignored and raises no Change.
    if (row != -1 && (!RowInBounds(row) || RowIsHeader(row)))
        return;
    setListIndexQuietly(row);
    Event_Change();
}

void SidebarListbox::SetHighlightRow(qint32 row)
{
    mDragHighlightRow = row;
    InvalidateCell(-1, -1);
}

// List properties

void SidebarListbox::SetBackgroundStyle(qint32 style)
{
    mBackgroundStyle = style;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetHasRightBorder(bool on)
{
    mHasRightBorder = on;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetShowGridLines(bool on)
{
    mShowGridLines = on;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextFont(const QString &name)
{
    mCellTextFont = name;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextSize(qint32 size)
{
    mCellTextSize = size;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetTextSize(double size)
{
    SetTextFont(TextFont(), size);
    // The cell size takes the rounded size, so 12.5 becomes 13.
    SetCellTextSize(qRound(size));
}
