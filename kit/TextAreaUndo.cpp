/*
 * The history starts as one empty entry; ResetHistory keeps only the current plain text.
 */
#include "kit/TextAreaUndo.h"

TextAreaUndo::TextAreaUndo(QWidget *parent) : QTextEdit(parent)
{
    m_history.append(QString());
}

void TextAreaUndo::ResetHistory()
{
    m_history = {toPlainText()};
}
