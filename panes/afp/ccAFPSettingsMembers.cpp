/*
 * Builds the members of the sepMain and label arrays, each keeping its index and getting its fixed
 * shadow or text settings.
 */
#include "panes/afp/ccAFPSettingsMembers.h"

ccAFPSettingsSepMain::ccAFPSettingsSepMain(qint32 index, QWidget *parent) : QFrame(parent), Index(index)
{
    setFrameShadow(QFrame::Sunken);
}

ccAFPSettingsLabel::ccAFPSettingsLabel(qint32 index, QWidget *parent) : QLabel(parent), Index(index)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
