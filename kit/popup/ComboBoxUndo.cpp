/*
 * An editable combo box whose entry keeps a history of committed texts for undo and shows its own
 * context menu. The constructor brackets QComboBox's handling of editingFinished with a flag, so
 * an activated raised by a finished edit is not passed on as RowChosen. Every edit raises
 * TextChanged at once, while ForceCheckTextChanged, called on focus loss, records the text only
 * when it differs, ignoring case, from the last committed one. PopulateBase fills the menu and
 * HandleItem carries out the chosen item by matching its caption.
 */
#include "kit/popup/ComboBoxUndo.h"

#include "kit/ExtensionMenu.h"
#include "kit/text/EditContextMenu.h"
#include "kit/text/LineEntryLength.h"
#include "kit/text/SpeechService.h"
#include "kit/text/TextEntryBase.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

ComboBoxUndo::ComboBoxUndo(QWidget *parent) : QComboBox(parent)
{
    // QComboBox picks the row whose text the entry holds when editing
    // finishes (Return, focus loss) and raises activated for it; that pick
    // is bracketed here, before and after QComboBox's own handler, so that
    // RowChosen tells a row taken from the list from a text typed.
    auto *entry = new QLineEdit(this);
    LineEntryLength::TakeAnyText(*entry);
    entry->setPalette(palette());
    // Connected before setLineEdit, so it runs ahead of the handler QComboBox connects there; Qt
    // runs slots in connection order.
    connect(entry, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = true; });
    setLineEdit(entry);
    // Connected after setLineEdit, so the flag is cleared only once QComboBox's handler has raised
    // any activated.
    connect(entry, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = false; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_editingFinishing)
            emit RowChosen(index);
    });
    // The filter sends the entry's context-menu events and left presses to eventFilter.
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, [this] { Event_TextChanged(); });
    // Starting from the current text keeps a first ForceCheckTextChanged from committing an
    // unchanged text.
    m_lastChangedText = currentText();
    ResetHistory();
}

void ComboBoxUndo::ResetHistory()
{
    // With a single entry, UndoAction and the Undo item stay inactive until a further commit.
    m_history = {currentText()};
}

void ComboBoxUndo::ForceCheckTextChanged()
{
    const QString text = currentText();
    // A change of case alone, such as "abc" to "ABC", is no commit: no history entry and no
    // TextChanged.
    if (text.compare(m_lastChangedText, Qt::CaseInsensitive) == 0)
        return;
    // m_lastChangedText is updated below even while m_undoing holds, but no history entry is added
    // then.
    if (!m_undoing)
        m_history.append(text);
    m_lastChangedText = text;
    Event_TextChanged();
}

void ComboBoxUndo::AddRowWithTagQVR(const QString &text, const QVariant &tag)
{
    AddRowsWithTagsQVR({{text, tag}});
}

void ComboBoxUndo::AddRowsWithTagsQVR(const QList<ComboBoxRows::TaggedRow> &rows)
{
    const QString editText = currentText();
    ComboBoxRows::append(*this, rows);
    // Restoring the index in append can change the entry's text; the text is put back with the
    // entry's signals blocked, so no edit signal is raised.
    if (lineEdit()->text() != editText) {
        const QSignalBlocker quietEntry(lineEdit());
        lineEdit()->setText(editText);
    }
}

void ComboBoxUndo::UndoAction()
{
    // Needs an earlier entry: with history [a, b] the box returns to a and the history becomes
    // [a].
    if (m_history.size() < 2)
        return;
    m_undoing = true;
    // setEditText raises editTextChanged, so TextChanged fires for the restored text.
    setEditText(m_history.at(m_history.size() - 2));
    m_history.removeLast();
    lineEdit()->setCursorPosition(int(currentText().size()));
    m_undoing = false;
}

void ComboBoxUndo::SetText(const QString &text, qsizetype caret)
{
    setEditText(text);
    lineEdit()->setCursorPosition(int(caret));
}

// ---- context menu

void ComboBoxUndo::PopulateBase(QMenu &menu) const
{
    const QString text = currentText();
    const qsizetype selected = lineEdit()->selectedText().size();
    const bool pasteable = !QGuiApplication::clipboard()->text().isEmpty();
    const auto append = [](QMenu *to, const char *caption, bool enabled) {
        ExtensionMenu::AppendQVR(to, QLatin1String(caption), QString(), enabled, nullptr, false, {}, true, -1);
    };
    // Undo is enabled only when an earlier committed text exists.
    append(&menu, "Undo", m_history.size() >= 2);
    ExtensionMenu::AddSeparatorQVR(&menu);
    append(&menu, "Cut", selected != 0);
    append(&menu, "Copy", selected != 0);
    append(&menu, "Paste", pasteable);
    append(&menu, "Delete", selected != 0);
    ExtensionMenu::AddSeparatorQVR(&menu);
    // Disabled when the text is empty or all of it is already selected.
    append(&menu, "Select All", !text.isEmpty() && selected != text.size());
    ExtensionMenu::AddSeparatorQVR(&menu);
    QMenu *speech = menu.addMenu(QStringLiteral("Speech"));
    append(speech, "Start Speaking", !text.isEmpty() && SpeechService::Available());
    append(speech, "Stop Speaking", SpeechService::Available());
}

void ComboBoxUndo::HandleItem(const QAction *item)
{
    // Commands are matched by caption, so these strings must equal the captions given in
    // PopulateBase.
    const QString command = item->text();
    QLineEdit *entry = lineEdit();
    const QString text = currentText();
    // Without a selection, start is the caret and length is 0, so Cut and Copy give an empty text
    // and Paste inserts at the caret.
    const qsizetype start = entry->hasSelectedText() ? entry->selectionStart() : entry->cursorPosition();
    const qsizetype length = entry->selectedText().size();
    const QString selected = text.mid(start, length);
    const QString before = text.left(start);
    const QString after = text.mid(start + length);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (command == QLatin1String("Undo")) {
        UndoAction();
    } else if (command == QLatin1String("Cut")) {
        clipboard->setText(selected);
        SetText(before + after, start);
    } else if (command == QLatin1String("Copy")) {
        clipboard->setText(selected);
    } else if (command == QLatin1String("Paste")) {
        const QString pasted = clipboard->text();
        // Example: text "hello", caret at 2, clipboard "XY": before is "he", after is "llo",
        // giving "heXYllo" with the caret at 4.
        SetText(before + pasted + after, start + pasted.size());
    } else if (command == QLatin1String("Delete")) {
        SetText(before + after, start);
    } else if (command == QLatin1String("Select All")) {
        entry->selectAll();
    } else if (command == QLatin1String("Start Speaking")) {
        SpeechService::Speak(EditContextMenu::SpokenText(selected, text));
    } else if (command == QLatin1String("Stop Speaking")) {
        SpeechService::Stop();
    }
}

void ComboBoxUndo::ShowContextMenu(const QPoint &globalPosition)
{
    // Takes the focus before the menu opens, as a left press on the entry does.
    if (!m_hasFocus)
        setFocus(Qt::MouseFocusReason);
    QMenu menu;
    PopulateBase(menu);
    // exec returns null when the menu is dismissed, and then nothing is run.
    if (const QAction *chosen = menu.exec(globalPosition))
        HandleItem(chosen);
}

// ---- events

bool ComboBoxUndo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu:
        ShowContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Returning true keeps the entry from showing its own menu.
        return true;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        // Other buttons go on to the entry untouched.
        if (press->button() != Qt::LeftButton)
            return false;
        if (!m_hasFocus)
            setFocus(Qt::MouseFocusReason);
        // The point is mapped from the entry's coordinates to the box's; a true answer from
        // MouseDown swallows the press.
        const QPoint at = lineEdit()->mapTo(this, press->position().toPoint());
        return Event_MouseDown(at.x(), at.y());
    }
    default:
        return QComboBox::eventFilter(watched, event);
    }
}

void ComboBoxUndo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // GotFocus is raised only on a change from unfocused to focused.
    if (m_hasFocus)
        return;
    m_hasFocus = true;
    Event_GotFocus();
}

void ComboBoxUndo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // A loss that TextEntryBase::KeepsFocus reports as kept, or a repeated loss, commits nothing
    // and raises nothing.
    if (TextEntryBase::KeepsFocus(event) || !m_hasFocus)
        return;
    m_hasFocus = false;
    // Committing before LostFocus lets its handlers see the updated history and the TextChanged
    // that it raises.
    ForceCheckTextChanged();
    Event_LostFocus();
}
