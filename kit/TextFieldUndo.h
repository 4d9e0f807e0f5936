#pragma once

#include <QLineEdit>
#include <QStringList>

// The single-line text field with its own undo history.
class TextFieldUndo : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextFieldUndo(QWidget *parent = nullptr);

    // Empties the undo history and keeps the current text as its only entry.
    void ResetHistory();
    const QStringList &History() const { return m_history; }

private:
    QStringList m_history;
};
