/*
 * Implements the single-line text field: a QLineEdit with its own history of whole texts.
 * TextChangePass builds the history from each textChanged, and UndoAction rolls it back.
 * TextChangePass also strips a trailing line end, raising Action, and uses m_edited, set by
 * textEdited, to tell a person's edit from text set by code. Optional modes change the behavior of
 * keys, focus loss and presses. A currency field filters keys and formats its value on leaving, a
 * URL field opens its text on a taken press, and a password field keeps its text from the
 * clipboard and speech.
 */
#include "kit/text/TextFieldUndo.h"

#include "common/core/URLCoding.h"
#include "common/core/UniversalExtension.h"
#include "kit/UrlOpener.h"
#include "kit/text/EditContextMenu.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/text/KeyText.h"
#include "kit/text/LineEntryLength.h"
#include "kit/text/SpeechService.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

namespace {

const QColor LinkColor(0, 0, 255);
const QColor PressedLinkColor(255, 0, 0);

} // namespace

TextFieldUndo::TextFieldUndo(QWidget *parent) : QLineEdit(parent)
{
    // The history starts with the empty text, so the first change leaves two entries and makes
    // Undo possible.
    m_history.append(QString());
    LineEntryLength::TakeAnyText(*this);
    // Qt reports an edit by a person just before its change of the text.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QLineEdit::textChanged, this, &TextFieldUndo::TextChangePass);
    // Each menu bar item runs its action and reports the item handled.
    AddMenuHandler(QStringLiteral("EditUndo"), [this] {
        UndoAction();
        return true;
    });
    AddMenuHandler(QStringLiteral("EditSelectAll"), [this] {
        selectAll();
        return true;
    });
    AddMenuHandler(QStringLiteral("SpeechStartSpeaking"), [this] {
        Speak();
        return true;
    });
    AddMenuHandler(QStringLiteral("SpeechStopSpeaking"), [] {
        SpeechService::Stop();
        return true;
    });
}

// ---- history

void TextFieldUndo::ResetHistory()
{
    m_history = {text()};
}

void TextFieldUndo::TextChangePass()
{
    const QString current = text();
    // A change of letter case alone records nothing. UndoAction's own setText is kept out through
    // m_undoing.
    if (!m_undoing && current.compare(m_lastText, Qt::CaseInsensitive) != 0) {
        m_history.append(current);
        // At most 21 texts are kept: appending a 22nd drops the oldest.
        while (m_history.size() > MaximumHistory)
            m_history.removeFirst();
    }
    // CR LF is tested before the lone characters, so both are removed together: abc followed by CR
    // LF becomes abc.
    for (const QLatin1String end : {QLatin1String("\r\n"), QLatin1String("\r"), QLatin1String("\n")}) {
        if (current.endsWith(end)) {
            // The shortened text's own pass counts as part of the same edit.
            const bool edited = m_edited;
            // setText raises textChanged, so this method runs again, nested, for the shortened
            // text and records it. That nested pass also clears m_edited, which is why the flag is
            // copied first.
            setText(current.chopped(end.size()));
            // After a paste or a typed line end the insertion point stays at
            // the end of what came in, where setText leaves it. A text set by
            // code shows from its start; the field shows its insertion point,
            // so that goes to the start.
            if (!edited)
                setCursorPosition(0);
            Event_Action();
            break;
        }
    }
    m_edited = false;
    // Set after the nested pass, so it holds the text without the line end.
    m_lastText = text();
    Event_TextChange();
}

bool TextFieldUndo::CanUndo() const
{
    return m_history.size() >= 2 && !isReadOnly();
}

void TextFieldUndo::UndoAction()
{
    if (!CanUndo())
        return;
    m_undoing = true;
    // With history [x, xy] this restores x, drops xy and puts the caret at the end.
    setText(m_history.at(m_history.size() - 2));
    m_history.removeLast();
    setCursorPosition(int(text().size()));
    m_undoing = false;
}

// ---- replacing

void TextFieldUndo::StyleReplace(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    const qsizetype at = text().indexOf(find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    setSelection(int(at), int(find.size()));
    // insert replaces the selected match, and the change passes through TextChangePass like
    // typing.
    insert(replacement);
}

void TextFieldUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    qsizetype from = 0;
    for (qsizetype at; (at = text().indexOf(find, from, Qt::CaseInsensitive)) >= 0;) {
        setSelection(int(at), int(find.size()));
        insert(replacement);
        // The search resumes after the inserted text, so a replacement containing find is not
        // matched again: replacing a by aa in ab gives aab and resumes at 2.
        from = at + replacement.size();
    }
}

// ---- password

void TextFieldUndo::Password(bool on)
{
    // The read-only state is read before the echo mode changes and set again after.
    const bool readOnly = isReadOnly();
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    setReadOnly(readOnly);
}

bool TextFieldUndo::Password() const
{
    // Any echo mode other than Normal, NoEcho included, counts as a password field.
    return echoMode() != QLineEdit::Normal;
}

// ---- Edit and Speech commands

bool TextFieldUndo::CanSpeak() const
{
    // No speech is offered for an empty field, a password field, or when no engine works.
    return !text().isEmpty() && !Password() && SpeechService::Available();
}

void TextFieldUndo::Speak()
{
    if (Password())
        return;
    SpeechService::Speak(EditContextMenu::SpokenText(selectedText(), text()));
}

void TextFieldUndo::RunEnableMenuItems(QWidget *window)
{
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("EditUndo")))
        item->setEnabled(CanUndo());
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("EditSelectAll")))
        item->setEnabled(!text().isEmpty() && selectedText().size() != text().size());
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("SpeechStartSpeaking")); item && CanSpeak())
        item->setEnabled(true);
    if (QAction *item = EditMenuCommands::Item(window, QStringLiteral("SpeechStopSpeaking"));
        item && SpeechService::Available())
        item->setEnabled(true);
    Event_EnableMenuItems();
}

void TextFieldUndo::HandleMenuAction(const QString &name)
{
    const QString command = name.toLower();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool editable = !isReadOnly();
    if (command == QLatin1String("undo")) {
        UndoAction();
    } else if (command == QLatin1String("cut")) {
        // Cut and Copy do nothing in a password field, so its text never reaches the clipboard.
        // insert with an empty string removes the selection.
        if (editable && !Password()) {
            clipboard->setText(selectedText());
            insert(QString());
        }
    } else if (command == QLatin1String("copy")) {
        if (!Password())
            clipboard->setText(selectedText());
    } else if (command == QLatin1String("paste")) {
        if (editable)
            insert(clipboard->text());
    } else if (command == QLatin1String("delete")) {
        if (editable)
            insert(QString());
    } else if (command == QLatin1String("select all")) {
        selectAll();
    } else if (command == QLatin1String("start speaking")) {
        Speak();
    } else if (command == QLatin1String("stop speaking")) {
        SpeechService::Stop();
    }
}

void TextFieldUndo::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    EditContextMenu::Adopt(*menu, {CanUndo(), CanSpeak(), SpeechService::Available()},
                           [this](const QString &name) { HandleMenuAction(name); });
    menu->exec(event->globalPos());
}

// ---- keys

bool TextFieldUndo::event(QEvent *event)
{
    return TakeShortcutOverride(event) || QLineEdit::event(event);
}

void TextFieldUndo::keyPressEvent(QKeyEvent *event)
{
    if (TakeShortcut(event))
        return;
    if (!KeyText::IsModifierOnly(*event)) {
        const QString key = KeyText::Of(*event);
        if (Event_KeyDown(key) || FilterKey(key)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool TextFieldUndo::FilterKey(const QString &key)
{
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    // A currency field passes empty keys, control characters (code 31 or less) and keys IsNumber
    // accepts to QLineEdit. A point is taken, and so dropped, only when the text already has one,
    // so 12.5 gets no second point. Every other key is taken and does nothing.
    if (CurrencyField) {
        if (key.isEmpty() || code <= 31 || UniversalExtension::IsNumber(key))
            return false;
        if (key == QLatin1String("."))
            return text().contains(QLatin1Char('.'));
        return true;
    }
    // Codes 13 and 3 raise Action and are taken, so they never reach the text.
    if (CaptureEnterKey && (code == 13 || code == 3)) {
        Event_Action();
        return true;
    }
    return false;
}

// ---- mouse

bool TextFieldUndo::Press(const QMouseEvent &event)
{
    // MouseDown is asked first. Only when it declines does a Ctrl press on a URL field with text
    // take the press and show the pressed color.
    if (TextEntryBase::Press(event))
        return true;
    if (URLField && !text().isEmpty() && event.modifiers().testFlag(Qt::ControlModifier)) {
        SetTextColor(PressedLinkColor);
        return true;
    }
    return false;
}

void TextFieldUndo::mousePressEvent(QMouseEvent *event)
{
    if (!HandlePress(event))
        QLineEdit::mousePressEvent(event);
}

void TextFieldUndo::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!HandlePress(event))
        QLineEdit::mouseDoubleClickEvent(event);
}

void TextFieldUndo::mouseReleaseEvent(QMouseEvent *event)
{
    // A release whose press was taken never reaches QLineEdit. In a URL field it restores the link
    // color and opens the link.
    if (!m_pressTaken) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    m_pressTaken = false;
    event->accept();
    if (URLField) {
        SetTextColor(LinkColor);
        OpenLink();
    }
}

void TextFieldUndo::OpenLink()
{
    const QString link = text();
    QString url;
    if (link.contains(QLatin1Char('@')))
        url = QStringLiteral("mailto:") + URLCoding::encode(link);
    else if (link.contains(QLatin1String("://")))
        url = link;
    else
        url = QStringLiteral("http://") + link;
    // StrictMode makes QUrl reject malformed input instead of correcting it.
    UrlOpener::Open(QUrl(url, QUrl::StrictMode), UrlOpener::Mail::Allowed);
}

void TextFieldUndo::SetTextColor(const QColor &color)
{
    // Only the palette's Text role changes.
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

// ---- focus and opening

void TextFieldUndo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (HasFocus)
        return;
    HasFocus = true;
    Event_GotFocus();
}

void TextFieldUndo::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (KeepsFocus(event))
        return;
    HasFocus = false;
    // The selection collapses to its start on losing focus.
    if (hasSelectedText())
        setCursorPosition(selectionStart());
    if (CurrencyField) {
        // The value LeadingNumber reads is written back with two decimals, so 3.5 becomes 3.50.
        // setText runs only when the text differs, so a value already in that form triggers no
        // textChanged pass.
        const QString formatted = QString::number(UniversalExtension::LeadingNumber(text()), 'f', 2);
        if (formatted != text())
            setText(formatted);
    }
    Event_LostFocus();
}

void TextFieldUndo::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // A URL field is underlined and colored with the link color once, on the first show.
    if (URLField) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        SetTextColor(LinkColor);
    }
    // The history restarts from the text the field opens with, so text set before then cannot be
    // undone.
    ResetHistory();
    Event_Open();
}
