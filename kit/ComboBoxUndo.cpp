/*
 * The history starts with one empty entry, and ForceCheckTextChanged appends a text only when it
 * differs from the last one it saw.
 */
#include "kit/ComboBoxUndo.h"

ComboBoxUndo::ComboBoxUndo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    m_history.append(QString());
}

void ComboBoxUndo::ResetHistory()
{
    m_history = {currentText()};
}

void ComboBoxUndo::ForceCheckTextChanged()
{
    const QString text = currentText();
    if (text == m_lastText)
        return;
    m_history.append(text);
    m_lastText = text;
    emit TextChanged();
}
