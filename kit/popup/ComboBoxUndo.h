#pragma once

#include "kit/popup/ComboBoxRows.h"

#include <QComboBox>
#include <QStringList>
#include <QVariant>

#include <functional>

class QMenu;

// The editable combo box of the panes, with a history of committed texts: a
// text enters the history only when it is committed (focus loss, undo
// reset), announced by a further TextChanged. Every change of the edit text
// raises TextChanged at once. A right click (or the context-menu key) on its
// entry shows its own menu: Undo, Cut, Copy, Paste, Delete, Select All and a
// Speech submenu. A row chosen from the list (its popup, or the arrow keys)
// raises RowChosen; a typed text that matches a row's does not.
//
// Events: the signals below, each raised through the protected Event_…
// function of its name; MouseDown is answered by its hook (True takes the
// press).
class ComboBoxUndo : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxUndo(QWidget *parent = nullptr);

    std::function<bool(int x, int y)> MouseDown;

    // Empties the undo history and keeps the current text as its only entry.
    void ResetHistory();
    // Commits the text: when it differs (ignoring case) from the last
    // committed text it is recorded and TextChanged raised; nothing otherwise.
    void ForceCheckTextChanged();
    // Appends a row with its tag; the edit text, the history and the
    // selected row stay as they were.
    void AddRowWithTagQVR(const QString &text, const QVariant &tag);
    // The same for many rows, in order, in one step.
    void AddRowsWithTagsQVR(const QList<ComboBoxRows::TaggedRow> &rows);
    const QStringList &History() const { return m_history; }
    bool HasFocus() const { return m_hasFocus; }

signals:
    void LostFocus();
    void GotFocus();
    void TextChanged();
    void RowChosen(int index);

protected:
    virtual void Event_LostFocus() { emit LostFocus(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_TextChanged() { emit TextChanged(); }
    virtual bool Event_MouseDown(int x, int y) { return MouseDown && MouseDown(x, y); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void UndoAction();
    // Fills menu with the commands and their enabled states.
    void PopulateBase(QMenu &menu) const;
    // Runs the command named by the item's text.
    void HandleItem(const QAction *item);
    void ShowContextMenu(const QPoint &globalPosition);
    // Sets the edit text once and puts the caret at caret.
    void SetText(const QString &text, qsizetype caret);

    QStringList m_history;
    bool m_undoing = false;
    bool m_hasFocus = false;
    bool m_editingFinishing = false;
    QString m_lastChangedText;
};
