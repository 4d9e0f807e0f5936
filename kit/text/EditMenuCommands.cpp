/*
 * Serves a window's Edit menu actions, found by object name. Bind connects each named action to
 * Run. Run sends the name to the nearest MenuHandlerTarget around the focused widget, or falls
 * back to a focused line edit's or text edit's own editing. Enable sets the items from that
 * editor's state and then lets the target adjust them. Focus is looked up on every call, and only
 * inside the given window, so focus in another window gives no target and no editor.
 */
#include "kit/text/EditMenuCommands.h"

#include "kit/MenuHandlerTarget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>

namespace {

// Object names of the menu actions; the same strings are passed to RunMenuHandler and used as keys
// in runStandard.
const QString EditUndo = QStringLiteral("EditUndo");
const QString EditCut = QStringLiteral("EditCut");
const QString EditCopy = QStringLiteral("EditCopy");
const QString EditPaste = QStringLiteral("EditPaste");
const QString EditClear = QStringLiteral("EditClear");
const QString EditSelectAll = QStringLiteral("EditSelectAll");

// The focused widget of window; for an editable combo box its line edit.
QWidget *focusedIn(const QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    // A null window, no focus at all, or focus in another window all give nullptr, which Run
    // treats as unhandled.
    if (!focus || !window || focus->window() != window)
        return nullptr;
    // The line edit holds the text of an editable combo box, so editing commands and state checks
    // go to it rather than to the combo.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        return combo->lineEdit();
    return focus;
}

// The focused widget or the nearest of its parents inside its window that
// serves menu items.
MenuHandlerTarget *targetOf(QWidget *focus)
{
    // Walks up the parents but stops after the window itself, so a target outside the focused
    // window is never picked; a null focus yields nullptr.
    for (QWidget *widget = focus; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (auto *target = dynamic_cast<MenuHandlerTarget *>(widget))
            return target;
    }
    return nullptr;
}

bool clipboardHasText()
{
    // A clipboard without text, or with only an empty string, leaves Paste off for line edits.
    return !QGuiApplication::clipboard()->text().isEmpty();
}

struct StandardState
{
    bool undo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool clear = false;
    bool selectAll = false;
};

// Every flag stays false for a null focus or for any widget that is neither a QLineEdit nor a
// QTextEdit.
StandardState stateOf(QWidget *focus)
{
    StandardState state;
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        const bool editable = !line->isReadOnly();
        // Cut and Copy are enabled only in Normal echo mode; Password and the other modes keep
        // them off even with a selection.
        const bool shown = line->echoMode() == QLineEdit::Normal;
        state.undo = editable && line->isUndoAvailable();
        state.cut = editable && shown && line->hasSelectedText();
        state.copy = shown && line->hasSelectedText();
        state.paste = editable && clipboardHasText();
        state.clear = editable && line->hasSelectedText();
        // Select All depends only on there being text, not on whether the entry is editable.
        state.selectAll = !line->text().isEmpty();
    } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        const bool editable = !text->isReadOnly();
        const bool selection = text->textCursor().hasSelection();
        state.undo = editable && text->document()->isUndoAvailable();
        state.cut = editable && selection;
        state.copy = selection;
        // A text edit asks its own canPaste instead of reading the clipboard text.
        state.paste = editable && text->canPaste();
        state.clear = editable && selection;
        state.selectAll = !text->document()->isEmpty();
    }
    return state;
}

// The standard editing of a focused line edit or text edit.
bool runStandard(QWidget *focus, const QString &name)
{
    using Command = std::function<void()>;
    // Stays empty when the focus is neither kind of editor, or when the name is not a key:
    // QHash::value then returns a default std::function, which tests false.
    Command command;
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        // The table is rebuilt on each call. EditClear inserts an empty string, which replaces the
        // selected text.
        const QHash<QString, Command> commands = {
            {EditUndo, [line] { line->undo(); }},
            {EditCut, [line] { line->cut(); }},
            {EditCopy, [line] { line->copy(); }},
            {EditPaste, [line] { line->paste(); }},
            {EditClear, [line] { line->insert(QString()); }},
            {EditSelectAll, [line] { line->selectAll(); }},
        };
        command = commands.value(name);
    } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        const QHash<QString, Command> commands = {
            {EditUndo, [text] { text->undo(); }},
            {EditCut, [text] { text->cut(); }},
            {EditCopy, [text] { text->copy(); }},
            {EditPaste, [text] { text->paste(); }},
            {EditClear, [text] { text->textCursor().removeSelectedText(); }},
            {EditSelectAll, [text] { text->selectAll(); }},
        };
        command = commands.value(name);
    }
    if (!command)
        return false;
    command();
    return true;
}

// Items missing from the window are skipped silently.
void setEnabled(QWidget *window, const QString &name, bool enabled)
{
    if (QAction *item = EditMenuCommands::Item(window, name))
        item->setEnabled(enabled);
}

} // namespace

namespace EditMenuCommands {

const QStringList &ItemNames()
{
    // The speech names are listed so that Bind connects them too; only Enable treats them
    // differently.
    static const QStringList names = {EditUndo,
                                      EditCut,
                                      EditCopy,
                                      EditPaste,
                                      EditClear,
                                      EditSelectAll,
                                      QStringLiteral("SpeechStartSpeaking"),
                                      QStringLiteral("SpeechStopSpeaking")};
    return names;
}

QAction *Item(const QWidget *window, const QString &name)
{
    // findChild searches all descendants by object name and returns the first match.
    return window ? window->findChild<QAction *>(name) : nullptr;
}

void Bind(QWidget *window)
{
    for (const QString &name : ItemNames()) {
        if (QAction *item = Item(window, name)) {
            // Drops connections that earlier Bind calls made with window as context, so a repeated
            // Bind does not run the command twice.
            QObject::disconnect(item, &QAction::triggered, window, nullptr);
            QObject::connect(item, &QAction::triggered, window, [window, name] { Run(window, name); });
        }
    }
}

bool Run(const QWidget *window, const QString &name)
{
    QWidget *focus = focusedIn(window);
    if (!focus)
        return false;
    // The target takes precedence; standard editing runs only when the target reports that it did
    // not handle the name.
    if (MenuHandlerTarget *target = targetOf(focus); target && target->RunMenuHandler(name))
        return true;
    return runStandard(focus, name);
}

void Enable(QWidget *window)
{
    QWidget *focus = focusedIn(window);
    const StandardState state = stateOf(focus);
    setEnabled(window, EditUndo, state.undo);
    setEnabled(window, EditCut, state.cut);
    setEnabled(window, EditCopy, state.copy);
    setEnabled(window, EditPaste, state.paste);
    setEnabled(window, EditClear, state.clear);
    setEnabled(window, EditSelectAll, state.selectAll);
    // Both speech items start off; the target's RunEnableMenuItems may turn them back on.
    setEnabled(window, QStringLiteral("SpeechStartSpeaking"), false);
    setEnabled(window, QStringLiteral("SpeechStopSpeaking"), false);
    // With no focus in window, targetOf receives nullptr and no target adjusts the items.
    if (MenuHandlerTarget *target = targetOf(focus))
        target->RunEnableMenuItems(window);
}

// Matches the platform's standard key sequences, so the actual keys depend on the platform; only
// these two are mapped.
QString ShortcutItem(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Undo))
        return EditUndo;
    if (event.matches(QKeySequence::SelectAll))
        return EditSelectAll;
    return {};
}

bool IsRedo(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Redo);
}

} // namespace EditMenuCommands
