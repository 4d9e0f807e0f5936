#pragma once

#include "kit/text/TextEntryBase.h"

#include <QList>
#include <QStringList>
#include <QTextEdit>

// The text area of the panes. A multi-line area that is editable when it
// opens undoes through its document's own undo stack; a single-line area
// keeps a history of snapshots of its own (text, HTML of a styled area,
// paragraph alignment codes; at most 21), takes a trailing line end off
// again (raising Action) and raises Action for Return and keypad Enter.
// Setting the text by code (SetText) clears the document's undo stack, so
// Undo never brings back text that was there before.
//
// It serves EditUndo, EditCut, EditPaste, EditClear, EditSelectAll and the
// speech items while it has the focus, takes Ctrl+Z and Ctrl+A itself, and
// shows Qt's standard context menu without Redo, with a Speech submenu.
//
// Events: the signals below, each raised through the protected Event_…
// function of its name; KeyDown and MouseDown are answered by their hooks
// (True takes the key or the press).
//
// Paragraph alignment codes: 0 default, 1 left, 2 centre, 3 right.
class TextAreaUndo : public QTextEdit, public TextEntryBase
{
    Q_OBJECT
public:
    explicit TextAreaUndo(QWidget *parent = nullptr);

    static constexpr qsizetype MaximumHistory = 21;

    // Design-time settings; the undo regime follows MultiLine and the
    // read-only state as they are when the area opens (its first show).
    bool MultiLine = true;
    bool DisableUndo = false;

    bool KeepSelectionOnLosingFocus() const { return m_keepSelectionOnLosingFocus; }
    void KeepSelectionOnLosingFocus(bool keep) { m_keepSelectionOnLosingFocus = keep; }

    // A single-line area's history starts again from its current state;
    // nothing for a multi-line area or with DisableUndo.
    void ResetHistory();
    // The texts of the single-line history, oldest first.
    QStringList History() const;

    // The text, set by code: the document's undo stack is cleared.
    void SetText(const QString &text);
    // Replaces the selection.
    void SetSelText(const QString &text);
    void AppendText(const QString &text);

    // Nothing on a read-only area or for an empty find; the search ignores
    // case.
    void StyleReplace(const QString &find, const QString &replacement);
    void StyleReplaceAll(const QString &find, const QString &replacement);

    // Alignment codes of the paragraphs of a styled area (empty otherwise).
    QList<qint32> ParaghraphAlignments() const;
    // Sets the first paragraphs' alignments; extra codes are ignored.
    void ParaghraphAlignments(const QList<qint32> &codes);

    void SaveSelectionQVR();
    void RestoreSelectionQVR();

    // Brackets a batch of edits into one edit block of the document; calls
    // come in pairs.
    void CocoaBeginEditingQVR();
    void CocoaEndEditingQVR();

    // The selection's style; with nothing selected False (and 1 for the
    // alignment), and setting changes nothing.
    bool SelBold() const;
    void SelBold(bool on);
    bool SelItalic() const;
    void SelItalic(bool on);
    bool SelUnderline() const;
    void SelUnderline(bool on);
    qint32 SelAlignment() const;
    void SelAlignment(qint32 code);

    void RunEnableMenuItems(QWidget *window) override;

signals:
    void Action();
    void TextChange();
    void Open();
    void GotFocus();
    void LostFocus();
    void EnableMenuItems();
    void DoubleClick(int x, int y);

protected:
    virtual void Event_Action() { emit Action(); }
    virtual void Event_TextChange() { emit TextChange(); }
    virtual void Event_Open() { emit Open(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_LostFocus() { emit LostFocus(); }
    virtual void Event_EnableMenuItems() { emit EnableMenuItems(); }
    void Event_DoubleClick(int x, int y) override { emit DoubleClick(x, y); }

    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Snapshot
    {
        QString text;
        QString styled;
        QString alignments;
    };

    Snapshot CurrentSnapshot() const;
    void TextChangePass();
    bool RemoveTrailingLineEnd();
    void UndoAction();
    bool CanUndo() const;
    void HandleMenuAction(const QString &name);
    bool Styled() const { return acceptRichText(); }
    void SetSelectionFormat(const QTextCharFormat &format);
    QTextCharFormat SelectionFormat() const;

    QList<Snapshot> m_history;
    QString m_lastText;
    bool m_keepSelectionOnLosingFocus = false;
    bool m_undoing = false;
    qint32 m_savedSelStart = 0;
    qint32 m_savedSelLength = 0;
    bool m_opened = false;
    QTextCursor m_editBlock;
};
