// Editing a cell in place.
#include "kit/listbox/Listbox.h"

#include "kit/listbox/ListboxRow.h"
#include "kit/text/LineEntryLength.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

void Listbox::EditCell(qint32 r, qint32 column)
{
    // CellType checks the row and column first, so a cell out of range throws before any editor
    // state changes.
    const qint32 type = CellType(r, column);
    if (type != TypeEditable && type != TypeTextArea)
        return;
    // Any editor already open closes first, keeping its text and running cellAction for its own
    // cell.
    endEditing(true);
    // SetScrollPosition clamps, so a row near the end may not land at the top.
    if (r < m_scrollPosition || r >= m_scrollPosition + VisibleRowCount())
        SetScrollPosition(r);
    m_editRow = r;
    m_editColumn = column;
    m_editOriginal = Cell(r, column);
    // Measured after scrolling: with RowHeight 18 and ScrollPosition 3, row 5 starts at y = 36.
    const QRect cell(ColumnLeft(column), (r - m_scrollPosition) * m_rowHeight, ColumnWidthActual(column), m_rowHeight);
    // Each change goes into the cell at once, so a save made while the cell
    // is still being edited keeps what was typed.
    const auto write = [this](const QString &text) {
        if (m_editRow >= ListCount() || m_editColumn >= m_columnCount)
            return;
        cellState(m_editRow, m_editColumn).text = text;
        emit CellTextChange(m_editRow, m_editColumn);
    };
    if (type == TypeEditable) {
        auto *line = new QLineEdit(viewport());
        LineEntryLength::TakeAnyText(*line);
        line->setText(m_editOriginal);
        line->setFrame(false);
        line->setGeometry(cell);
        connect(line, &QLineEdit::textChanged, this, write);
        connect(line, &QLineEdit::returnPressed, this, [this] { endEditing(true); });
        m_editor = line;
    } else {
        auto *area = new QPlainTextEdit(m_editOriginal, viewport());
        area->setFrameShape(QFrame::NoFrame);
        // The several-line editor reaches two rows below the cell: at RowHeight 18 it is 18 + 36 =
        // 54 pixels tall.
        area->setGeometry(cell.adjusted(0, 0, 0, 2 * m_rowHeight));
        connect(area, &QPlainTextEdit::textChanged, this, [area, write] { write(area->toPlainText()); });
        m_editor = area;
    }
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void Listbox::endEditing(bool keep)
{
    if (!m_editor)
        return;
    closeEditor();
    // Escape's path: the text from before editing goes back and is reported as a change.
    if (!keep && m_editRow < ListCount() && m_editColumn < m_columnCount) {
        cellState(m_editRow, m_editColumn).text = m_editOriginal;
        emit CellTextChange(m_editRow, m_editColumn);
    }
    setFocus(Qt::OtherFocusReason);
    // cellAction runs whether or not the text was kept, but only for a cell that still exists.
    if (m_editRow < ListCount() && m_editColumn < m_columnCount)
        cellAction(m_editRow, m_editColumn);
}

void Listbox::closeEditorFrom(qint32 first)
{
    if (!m_editor || m_editRow < first)
        return;
    // The focus is taken back only when the editor held it, so closing never pulls it from another
    // widget.
    const bool focused = m_editor->hasFocus();
    closeEditor();
    if (focused)
        setFocus(Qt::OtherFocusReason);
}

void Listbox::closeEditor()
{
    // Clearing m_editor and removing the filter first keep the FocusOut that hiding may send from
    // ending editing a second time.
    QWidget *editor = std::exchange(m_editor, nullptr);
    editor->removeEventFilter(this);
    // No keystroke that reaches it before it goes writes into a cell.
    editor->disconnect(this);
    editor->hide();
    // Deferred deletion, since this can run inside the editor's own signal or event handling.
    editor->deleteLater();
    viewport()->update();
}

bool Listbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        endEditing(true);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            endEditing(false);
            return true;
        }
        // Only the several-line editor needs this, as it would insert a line break; the one-line
        // editor reports Return and Enter through returnPressed.
        if ((key == Qt::Key_Enter || key == Qt::Key_Return) && qobject_cast<QPlainTextEdit *>(m_editor)) {
            endEditing(true);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
