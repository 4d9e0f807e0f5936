/*
 * The history starts as one empty entry; ResetHistory keeps only the field's current text.
 */
#include "kit/TextFieldUndo.h"

TextFieldUndo::TextFieldUndo(QWidget *parent) : QLineEdit(parent)
{
    m_history.append(QString());
}

void TextFieldUndo::ResetHistory()
{
    m_history = {text()};
}
