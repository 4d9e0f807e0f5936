#pragma once

#include <QStringList>
#include <QTextEdit>

// The multi-line text area with its own undo history.
class TextAreaUndo : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextAreaUndo(QWidget *parent = nullptr);

    // Empties the undo history and keeps the current text as its only entry.
    void ResetHistory();
    const QStringList &History() const { return m_history; }

private:
    QStringList m_history;
};
