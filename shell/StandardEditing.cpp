/*
 * Runs the Edit menu's standard items on the three Qt text widgets. Each item name maps to an Edit
 * value, and stateOf reduces a QLineEdit, QTextEdit or QPlainTextEdit to one State. CanRun decides
 * from that State whether the item is enabled. Run checks CanRun again before it dispatches to
 * runOnLine or runOnArea, so no item runs on a widget for which CanRun is false at that moment.
 */
#include "shell/StandardEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// None stands for any name that is not one of the six items.
enum class Edit { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

Edit editOf(const QString &name)
{
    // Names must match exactly, case included; any other name gives None.
    static const QList<QPair<QString, Edit>> names = {
        {QStringLiteral("EditUndo"), Edit::Undo},   {QStringLiteral("EditCut"), Edit::Cut},
        {QStringLiteral("EditCopy"), Edit::Copy},   {QStringLiteral("EditPaste"), Edit::Paste},
        {QStringLiteral("EditClear"), Edit::Clear}, {QStringLiteral("EditSelectAll"), Edit::SelectAll},
    };
    for (const auto &[itemName, edit] : names) {
        if (itemName == name)
            return edit;
    }
    return Edit::None;
}

bool clipboardHasText()
{
    // The clipboard may hold no data at all, hence the null check.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What a widget offers, in one shape for the three kinds.
struct State
{
    // known: the widget is one of the three kinds; for any other widget, every field stays false.
    bool known = false;
    bool editable = false;
    bool selection = false;
    // copyable is false for a line edit whose echo mode is not Normal, such as a password field,
    // so neither Cut nor Copy can take its text out.
    bool copyable = false;
    bool undo = false;
    bool text = false;
};

State stateOf(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
        // Positional initialisation, so the values must follow the order of State's members.
        return {true,
                !line->isReadOnly(),
                line->hasSelectedText(),
                line->echoMode() == QLineEdit::Normal,
                line->isUndoAvailable(),
                !line->text().isEmpty()};
    }
    if (const auto *area = qobject_cast<const QTextEdit *>(widget)) {
        // A text edit always shows its text as typed, so it is always copyable.
        return {true,
                !area->isReadOnly(),
                area->textCursor().hasSelection(),
                true,
                area->document()->isUndoAvailable(),
                !area->document()->isEmpty()};
    }
    // QPlainTextEdit does not derive from QTextEdit, so it needs its own branch.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
        return {true,
                !plain->isReadOnly(),
                plain->textCursor().hasSelection(),
                true,
                plain->document()->isUndoAvailable(),
                !plain->document()->isEmpty()};
    }
    return {};
}

// A template because QTextEdit and QPlainTextEdit share these member names but have no common base
// that declares them.
template <typename Area> void runOnArea(Area *area, Edit edit)
{
    switch (edit) {
    case Edit::Undo:
        area->undo();
        break;
    case Edit::Cut:
        area->cut();
        break;
    case Edit::Copy:
        area->copy();
        break;
    case Edit::Paste:
        area->paste();
        break;
    // Removes the selection through a copy of the cursor and hands the cursor back; CanRun has
    // already required that a selection exists.
    case Edit::Clear: {
        QTextCursor cursor = area->textCursor();
        cursor.removeSelectedText();
        area->setTextCursor(cursor);
        break;
    }
    case Edit::SelectAll:
        area->selectAll();
        break;
    case Edit::None:
        break;
    }
}

void runOnLine(QLineEdit *line, Edit edit)
{
    switch (edit) {
    case Edit::Undo:
        line->undo();
        break;
    case Edit::Cut:
        line->cut();
        break;
    case Edit::Copy:
        line->copy();
        break;
    case Edit::Paste:
        line->paste();
        break;
    case Edit::Clear:
        // del removes the selected text, and CanRun has already required a selection.
        line->del();
        break;
    case Edit::SelectAll:
        line->selectAll();
        break;
    case Edit::None:
        break;
    }
}

} // namespace

namespace StandardEditing {

bool IsEditItem(const QString &name)
{
    return editOf(name) != Edit::None;
}

bool CanRun(const QWidget *widget, const QString &name)
{
    const State state = stateOf(widget);
    if (!state.known)
        return false;
    // Example: in a read-only text edit with a selection, Cut gives false because editable is
    // false, while Copy gives true.
    switch (editOf(name)) {
    case Edit::Undo:
        return state.editable && state.undo;
    case Edit::Cut:
        return state.editable && state.selection && state.copyable;
    case Edit::Copy:
        return state.selection && state.copyable;
    case Edit::Paste:
        return state.editable && clipboardHasText();
    case Edit::Clear:
        return state.editable && state.selection;
    case Edit::SelectAll:
        return state.text;
    case Edit::None:
        return false;
    }
    // Reached only if Edit gains a value this switch does not handle.
    return false;
}

bool Run(QWidget *widget, const QString &name)
{
    // Checked again so that a shortcut or stale menu enabling cannot run an item the widget cannot
    // do now.
    if (!CanRun(widget, name))
        return false;
    const Edit edit = editOf(name);
    // Uses the same order of kinds as stateOf, so the kind that CanRun judged is the kind that
    // runs.
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        runOnLine(line, edit);
    else if (auto *area = qobject_cast<QTextEdit *>(widget))
        runOnArea(area, edit);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        runOnArea(plain, edit);
    return true;
}

} // namespace StandardEditing
