#pragma once

#include "kit/text/TextEntryBase.h"

#include <QLineEdit>
#include <QStringList>

// The single-line text entry of the panes. It keeps its own history of whole
// texts (at most 21), which Undo walks back; Qt's own undo never runs. Each
// change of the text, by the user or by code, runs one pass: a text that
// differs (ignoring case) from the last pass's is recorded, one trailing line
// end (CR LF, CR or LF) is taken off and raises Action, and TextChange is
// raised. Modes: a URL field (underlined blue link, Ctrl-click opens it), a
// currency field (digits and one ".", "0.00" when it loses the focus) and
// Enter capture (Return and keypad Enter raise Action and are taken).
//
// It serves the menu items EditUndo, EditSelectAll, SpeechStartSpeaking and
// SpeechStopSpeaking while it has the focus, takes Ctrl+Z and Ctrl+A itself,
// and shows Qt's standard context menu without Redo, with a Speech submenu.
// A password field is never spoken.
//
// Events: the signals below, each raised through the protected Event_…
// function of its name; KeyDown and MouseDown are answered by their hooks
// (True takes the key or the press).
class TextFieldUndo : public QLineEdit, public TextEntryBase
{
    Q_OBJECT
public:
    explicit TextFieldUndo(QWidget *parent = nullptr);

    static constexpr qsizetype MaximumHistory = 21;

    bool CaptureEnterKey = false;
    bool URLField = false;
    bool CurrencyField = false;

    // Empties the undo history and keeps the current text as its only entry.
    void ResetHistory();
    const QStringList &History() const { return m_history; }

    // Replace the first (or every) occurrence of find, ignoring case,
    // through the selection; nothing on a read-only field or for an empty
    // find.
    void StyleReplace(const QString &find, const QString &replacement);
    void StyleReplaceAll(const QString &find, const QString &replacement);

    // Password display, keeping the read-only state.
    void Password(bool on);
    bool Password() const;

    void RunEnableMenuItems(QWidget *window) override;

signals:
    void TextChange();
    void EnableMenuItems();
    void Open();
    void GotFocus();
    void LostFocus();
    void Action();
    void DoubleClick(int x, int y);

protected:
    virtual void Event_TextChange() { emit TextChange(); }
    virtual void Event_EnableMenuItems() { emit EnableMenuItems(); }
    virtual void Event_Open() { emit Open(); }
    virtual void Event_GotFocus() { emit GotFocus(); }
    virtual void Event_LostFocus() { emit LostFocus(); }
    virtual void Event_Action() { emit Action(); }
    void Event_DoubleClick(int x, int y) override { emit DoubleClick(x, y); }
    // The press rules, then a Ctrl-press on a URL field is taken.
    bool Press(const QMouseEvent &event) override;

    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void TextChangePass();
    void UndoAction();
    void HandleMenuAction(const QString &name);
    // True when the key is taken by the currency filter or Enter capture.
    bool FilterKey(const QString &key);
    void OpenLink();
    void SetTextColor(const QColor &color);
    bool CanUndo() const;
    bool CanSpeak() const;
    void Speak();

    QStringList m_history;
    bool m_undoing = false;
    // True from a person's edit until the end of the pass it starts.
    bool m_edited = false;
    QString m_lastText;
    bool m_opened = false;
};
