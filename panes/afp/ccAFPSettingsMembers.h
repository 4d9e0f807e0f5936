#pragma once

#include <QFrame>
#include <QLabel>

// The member classes of the AFP pane's three control arrays. The layout
// makes every member with its index; Index holds it for the member's life
// (the control table registers the same index for the lookup by index).

// A member of sepMain: a sunken line, horizontal when wider than high.
class ccAFPSettingsSepMain : public QFrame
{
    Q_OBJECT
public:
    ccAFPSettingsSepMain(qint32 index, QWidget *parent);
    const qint32 Index;
};

// A plain-text label, top-left aligned until its row says otherwise.
class ccAFPSettingsLabel : public QLabel
{
    Q_OBJECT
public:
    ccAFPSettingsLabel(qint32 index, QWidget *parent);
    const qint32 Index;
};

// A member of lblSmallInfo: the small bold headings over fields.
class ccAFPSettingsLblSmallInfo : public ccAFPSettingsLabel
{
    Q_OBJECT
public:
    using ccAFPSettingsLabel::ccAFPSettingsLabel;
};

// A member of lblBigInfo: captions, unit labels and the list heading.
class ccAFPSettingsLblBigInfo : public ccAFPSettingsLabel
{
    Q_OBJECT
public:
    using ccAFPSettingsLabel::ccAFPSettingsLabel;
};
