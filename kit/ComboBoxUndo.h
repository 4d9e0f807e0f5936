#pragma once

#include <QComboBox>
#include <QStringList>

// The editable combo box with its own undo history.
class ComboBoxUndo : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxUndo(QWidget *parent = nullptr);

    // Empties the undo history and keeps the current text as its only entry.
    void ResetHistory();
    // Records the current text and raises TextChanged when it differs from
    // the last text seen; does nothing otherwise.
    void ForceCheckTextChanged();
    const QStringList &History() const { return m_history; }

signals:
    void TextChanged();

private:
    QStringList m_history;
    QString m_lastText;
};
