/*
 * Implements the panes' text area, a QTextEdit with two undo regimes. A single-line area records a
 * snapshot of its text, its HTML and its paragraph alignment codes on each text change, and undoes
 * by restoring the snapshot before the latest. An editable multi-line area leaves undo to its
 * document. Every text change passes through TextChangePass, and menu bar items and context menu
 * entries both end in HandleMenuAction. The m_undoing flag keeps UndoAction's own writes out of
 * the history. showEvent fixes the regime on the first show, so MultiLine and the read-only state
 * must be set before then.
 */
#include "kit/text/TextAreaUndo.h"

#include "common/core/UniversalExtension.h"
#include "kit/text/EditContextMenu.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/text/KeyText.h"
#include "kit/text/SpeechService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include <memory>

namespace {

// Ties each nonzero alignment code to its Qt horizontal alignment; code 0 has no entry and means
// the paragraph carries no alignment of its own.
struct AlignmentCode
{
    qint32 code;
    Qt::Alignment alignment;
};

constexpr AlignmentCode AlignmentCodes[] = {
    {1, Qt::AlignLeft},
    {2, Qt::AlignHCenter},
    {3, Qt::AlignRight},
};

// Reads a paragraph's horizontal alignment as a code. The result is 0 when no alignment is set or
// when the alignment is outside the table, for example Qt::AlignJustify.
qint32 codeOf(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return 0;
    // Masking drops vertical flags, so a vertical alignment combined with AlignLeft still matches
    // code 1.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    for (const AlignmentCode &entry : AlignmentCodes) {
        if (horizontal == entry.alignment)
            return entry.code;
    }
    return 0;
}

// Writes the alignment of a code into the format. Any code without a table entry, such as 0 or 4,
// removes the alignment property, so the paragraph falls back to the default.
void applyCode(QTextBlockFormat &format, qint32 code)
{
    for (const AlignmentCode &entry : AlignmentCodes) {
        if (code == entry.code) {
            format.setAlignment(entry.alignment);
            return;
        }
    }
    format.clearProperty(QTextFormat::BlockAlignment);
}

// The names under which the area serves the menu bar, with the command each
// runs.
struct MenuItemCommand
{
    const char *item;
    const char *command;
};

// HandleMenuAction lowercases the command, so EditClear runs as delete and EditSelectAll as select
// all.
constexpr MenuItemCommand MenuItemCommands[] = {
    {"EditUndo", "Undo"},
    {"EditPaste", "Paste"},
    {"SpeechStopSpeaking", "Stop Speaking"},
    {"EditSelectAll", "Select All"},
    {"SpeechStartSpeaking", "Start Speaking"},
    {"EditCut", "Cut"},
    {"EditClear", "Delete"},
};

} // namespace

// Every text change, typed or set by code, passes through TextChangePass before TextChange is
// raised. Each item in the table gets a handler that reports the item handled.
TextAreaUndo::TextAreaUndo(QWidget *parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &TextAreaUndo::TextChangePass);
    for (const MenuItemCommand &entry : MenuItemCommands) {
        AddMenuHandler(QLatin1String(entry.item), [this, command = QLatin1String(entry.command)] {
            HandleMenuAction(command);
            return true;
        });
    }
}

// ---- history

TextAreaUndo::Snapshot TextAreaUndo::CurrentSnapshot() const
{
    // HTML is kept only for a styled area, since only UndoAction's styled branch reads it. The
    // alignment codes travel as one string made by JoinIntegerArrayQVR with a comma separator and
    // read back by SplitIntegerArrayQVR.
    return {toPlainText(), Styled() ? toHtml() : QString(),
            UniversalExtension::JoinIntegerArrayQVR(ParaghraphAlignments(), QStringLiteral(","))};
}

void TextAreaUndo::ResetHistory()
{
    // A multi-line area leaves undo to its document, so its snapshot history is left as it is.
    if (MultiLine || DisableUndo)
        return;
    // One entry remains afterwards, so CanUndo stays false until the next recorded change.
    m_history = {CurrentSnapshot()};
}

QStringList TextAreaUndo::History() const
{
    QStringList texts;
    for (const Snapshot &entry : m_history)
        texts.append(entry.text);
    return texts;
}

void TextAreaUndo::TextChangePass()
{
    if (!MultiLine) {
        const QString text = toPlainText();
        // The comparison ignores case, so changing abc to ABC records no snapshot. Writes made by
        // UndoAction are skipped through m_undoing.
        if (!DisableUndo && !m_undoing && text.compare(m_lastText, Qt::CaseInsensitive) != 0) {
            m_history.append(CurrentSnapshot());
            // At most MaximumHistory (21) snapshots are kept: appending a 22nd drops the oldest.
            while (m_history.size() > MaximumHistory)
                m_history.removeFirst();
            m_lastText = text;
        }
        // Removing the line end changes the document again, so this method runs once more, nested,
        // for the shortened text. Only then does the caret go to the end and Action get raised.
        if (RemoveTrailingLineEnd()) {
            moveCursor(QTextCursor::End);
            // The scroll is set after moveCursor, which may scroll to show the caret, so the view
            // ends at the top.
            verticalScrollBar()->setValue(0);
            Event_Action();
        }
    }
    // Raised for multi-line areas too, after any recording and trimming above.
    Event_TextChange();
}

// Deletes one trailing line end: two characters for CR LF, one for a lone CR or LF, so ab followed
// by CR LF becomes ab. Returns whether anything was removed.
bool TextAreaUndo::RemoveTrailingLineEnd()
{
    const QString text = toPlainText();
    if (!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
        return false;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    end.removeSelectedText();
    return true;
}

bool TextAreaUndo::CanUndo() const
{
    if (isReadOnly() || DisableUndo)
        return false;
    // A single-line area needs two snapshots: the latest is the current state and the one before
    // it is what undo restores.
    return MultiLine ? document()->isUndoAvailable() : m_history.size() >= 2;
}

void TextAreaUndo::UndoAction()
{
    if (isReadOnly() || DisableUndo)
        return;
    if (MultiLine) {
        undo();
        return;
    }
    if (m_history.size() < 2)
        return;
    // Restoring the text moves the scroll position, so the position is read here and put back at
    // the end.
    const int scroll = verticalScrollBar()->value();
    m_undoing = true;
    // With history [a, ab, abc] this restores ab and drops abc, leaving [a, ab].
    const Snapshot &previous = m_history.at(m_history.size() - 2);
    if (Styled()) {
        setHtml(previous.styled);
        // setHtml replaces the paragraph formats, so the alignments saved with the snapshot are
        // applied after it.
        ParaghraphAlignments(UniversalExtension::SplitIntegerArrayQVR(previous.alignments, QStringLiteral(",")));
    } else {
        SetText(previous.text);
    }
    m_history.removeLast();
    moveCursor(QTextCursor::End);
    // Cleared only after every change above, so the textChanged passes those changes raise record
    // nothing.
    m_undoing = false;
    if (verticalScrollBar()->value() != scroll)
        verticalScrollBar()->setValue(scroll);
}

// ---- text by code

void TextAreaUndo::SetText(const QString &text)
{
    setPlainText(text);
}

void TextAreaUndo::SetSelText(const QString &text)
{
    // Inserting at the cursor replaces any selection. Setting the cursor back leaves the caret
    // after the inserted text.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void TextAreaUndo::AppendText(const QString &text)
{
    // A separate cursor appends at the end without moving the user's caret or selection.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void TextAreaUndo::StyleReplace(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    // A search from position 0 gives the first match. The found cursor becomes the area's cursor,
    // so SetSelText replaces exactly that match.
    const QTextCursor found = document()->find(find, 0);
    if (found.isNull())
        return;
    setTextCursor(found);
    SetSelText(replacement);
}

void TextAreaUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    int from = 0;
    for (QTextCursor found; !(found = document()->find(find, from)).isNull();) {
        const int at = found.selectionStart();
        setTextCursor(found);
        SetSelText(replacement);
        // The next search starts after the inserted text, so a replacement that contains the find
        // text is not matched again. Replacing a by aa in ab gives aab and resumes at 2, which
        // ends the loop.
        from = at + int(replacement.size());
    }
}

// ---- paragraphs and selection

QList<qint32> TextAreaUndo::ParaghraphAlignments() const
{
    QList<qint32> codes;
    if (!Styled())
        return codes;
    // Gives one code per paragraph, in document order.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        codes.append(codeOf(block.blockFormat()));
    return codes;
}

void TextAreaUndo::ParaghraphAlignments(const QList<qint32> &codes)
{
    if (!Styled())
        return;
    QTextBlock block = document()->begin();
    // Stops when the codes or the paragraphs run out: three codes for five paragraphs set the
    // first three and leave the other two as they are.
    for (qsizetype i = 0; block.isValid() && i < codes.size(); ++i, block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        applyCode(format, codes.at(i));
        // A cursor made on the paragraph applies the format to that paragraph alone.
        QTextCursor(block).setBlockFormat(format);
    }
}

void TextAreaUndo::SaveSelectionQVR()
{
    const QTextCursor cursor = textCursor();
    // Only the start and the length are kept, so a restored selection always runs forward, even if
    // the user selected backwards.
    m_savedSelStart = cursor.selectionStart();
    m_savedSelLength = cursor.selectionEnd() - cursor.selectionStart();
}

void TextAreaUndo::RestoreSelectionQVR()
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(m_savedSelStart);
    cursor.setPosition(m_savedSelStart + m_savedSelLength, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextAreaUndo::CocoaBeginEditingQVR()
{
    // The cursor that opened the edit block is kept, because the block must be ended on the same
    // cursor. Changes made between the two calls undo as one step.
    m_editBlock = textCursor();
    m_editBlock.beginEditBlock();
}

void TextAreaUndo::CocoaEndEditingQVR()
{
    // An end without a begin, or a second end, finds a null cursor and does nothing.
    if (m_editBlock.isNull())
        return;
    m_editBlock.endEditBlock();
    m_editBlock = QTextCursor();
}

QTextCharFormat TextAreaUndo::SelectionFormat() const
{
    QTextCursor first(document());
    // A cursor's charFormat is that of the character before it, so one past the selection start
    // reads the first selected character.
    first.setPosition(textCursor().selectionStart() + 1);
    return first.charFormat();
}

void TextAreaUndo::SetSelectionFormat(const QTextCharFormat &format)
{
    // mergeCharFormat adds only the properties set in format, so SelBold changes the weight and
    // leaves italic and underline alone.
    if (textCursor().hasSelection())
        textCursor().mergeCharFormat(format);
}

bool TextAreaUndo::SelBold() const
{
    // Any weight from QFont::Bold upward counts as bold.
    return textCursor().hasSelection() && SelectionFormat().fontWeight() >= QFont::Bold;
}

void TextAreaUndo::SelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    SetSelectionFormat(format);
}

bool TextAreaUndo::SelItalic() const
{
    return textCursor().hasSelection() && SelectionFormat().fontItalic();
}

void TextAreaUndo::SelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    SetSelectionFormat(format);
}

bool TextAreaUndo::SelUnderline() const
{
    return textCursor().hasSelection() && SelectionFormat().fontUnderline();
}

void TextAreaUndo::SelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    SetSelectionFormat(format);
}

qint32 TextAreaUndo::SelAlignment() const
{
    // Without a selection the answer is 1, whatever paragraph holds the caret.
    if (!textCursor().hasSelection())
        return 1;
    QTextCursor first(document());
    // Only the paragraph holding the selection start is read.
    first.setPosition(textCursor().selectionStart());
    return codeOf(first.blockFormat());
}

void TextAreaUndo::SelAlignment(qint32 code)
{
    if (!textCursor().hasSelection())
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    applyCode(format, code);
    // setBlockFormat applies the format to every paragraph the selection touches.
    cursor.setBlockFormat(format);
}

// ---- Edit and Speech commands

void TextAreaUndo::RunEnableMenuItems(QWidget *window)
{
    // Undo and Select All are switched on or off on each call. The speech items are only switched
    // on when allowed and otherwise keep their state.
    const QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    const bool speakable = SpeechService::Available();
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("EditUndo")))
        item->setEnabled(CanUndo());
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("EditSelectAll")))
        item->setEnabled(!text.isEmpty() && cursor.selectionEnd() - cursor.selectionStart() != text.size());
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("SpeechStartSpeaking"));
        item && speakable && !text.isEmpty())
        item->setEnabled(true);
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("SpeechStopSpeaking")); item && speakable)
        item->setEnabled(true);
    Event_EnableMenuItems();
}

void TextAreaUndo::HandleMenuAction(const QString &name)
{
    const QString command = name.toLower();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool editable = !isReadOnly();
    // selectedText marks line breaks with U+2029. They become newlines before the text reaches the
    // clipboard or speech.
    const QString selected = textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (command == QLatin1String("undo")) {
        UndoAction();
    } else if (command == QLatin1String("cut")) {
        // A multi-line area uses QTextEdit's own clipboard operations. A single-line area writes
        // the plain selected text itself and edits through SetSelText.
        if (MultiLine) {
            cut();
        } else if (editable) {
            clipboard->setText(selected);
            SetSelText(QString());
        }
    } else if (command == QLatin1String("copy")) {
        if (MultiLine)
            copy();
        else
            clipboard->setText(selected);
    } else if (command == QLatin1String("paste")) {
        if (MultiLine)
            paste();
        else if (editable)
            SetSelText(clipboard->text());
    } else if (command == QLatin1String("delete")) {
        if (editable)
            SetSelText(QString());
    } else if (command == QLatin1String("select all")) {
        selectAll();
    } else if (command == QLatin1String("start speaking")) {
        SpeechService::Speak(EditContextMenu::SpokenText(selected, toPlainText()));
    } else if (command == QLatin1String("stop speaking")) {
        SpeechService::Stop();
    }
}

void TextAreaUndo::contextMenuEvent(QContextMenuEvent *event)
{
    // The unique_ptr deletes the menu once exec returns. Adopt receives CanUndo, whether speech is
    // available with text present, whether speech is available at all, and a callback into
    // HandleMenuAction.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    const bool speakable = SpeechService::Available();
    EditContextMenu::Adopt(*menu, {CanUndo(), speakable && !toPlainText().isEmpty(), speakable},
                           [this](const QString &name) { HandleMenuAction(name); });
    menu->exec(event->globalPos());
}

// ---- keys

bool TextAreaUndo::event(QEvent *event)
{
    // Accepting ShortcutOverride for the Edit shortcuts makes Qt deliver them here as key presses
    // instead of firing menu shortcuts. Every other event goes to QTextEdit.
    return TakeShortcutOverride(event) || QTextEdit::event(event);
}

void TextAreaUndo::keyPressEvent(QKeyEvent *event)
{
    // Edit shortcuts are taken before the KeyDown hook sees them.
    if (TakeShortcut(event))
        return;
    if (!KeyText::IsModifierOnly(*event)) {
        const QString key = KeyText::Of(*event);
        const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
        // Action is raised before the KeyDown hook runs, so it fires even when the hook takes the
        // key.
        if (!MultiLine && (code == 3 || code == 13))
            Event_Action();
        if (Event_KeyDown(key)) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

// ---- mouse, focus and opening

void TextAreaUndo::mousePressEvent(QMouseEvent *event)
{
    // A press that MouseDown took never reaches QTextEdit, so the caret and the selection stay as
    // they were.
    if (!HandlePress(event))
        QTextEdit::mousePressEvent(event);
}

void TextAreaUndo::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt reports the second press of a double click only as this event, so it goes through the
    // same press test.
    if (!HandlePress(event))
        QTextEdit::mouseDoubleClickEvent(event);
}

void TextAreaUndo::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // After a focus loss that KeepsFocus ignored, HasFocus is still true, so regaining focus
    // raises no second GotFocus.
    if (HasFocus)
        return;
    HasFocus = true;
    Event_GotFocus();
}

void TextAreaUndo::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (KeepsFocus(event))
        return;
    HasFocus = false;
    QTextCursor cursor = textCursor();
    // Unless selections are kept, the selection collapses to its start.
    if (!m_keepSelectionOnLosingFocus && cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        setTextCursor(cursor);
    }
    Event_LostFocus();
}

void TextAreaUndo::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    // Only the first show sets up the area; showing it again after a hide skips this.
    if (m_opened)
        return;
    m_opened = true;
    // The document's undo is on only for an editable multi-line area. Every other area turns it
    // off and starts the snapshot history from the text it opens with.
    const bool nativeUndo = MultiLine && !isReadOnly();
    document()->setUndoRedoEnabled(nativeUndo);
    if (!nativeUndo)
        ResetHistory();
    Event_Open();
}
