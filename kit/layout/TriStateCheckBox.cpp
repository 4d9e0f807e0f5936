/*
 * A check box with three states whose clicks only toggle between Checked and Unchecked.
 */
#include "kit/layout/TriStateCheckBox.h"

TriStateCheckBox::TriStateCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setTristate(true);
}

void TriStateCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
