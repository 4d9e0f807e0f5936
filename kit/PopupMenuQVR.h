#pragma once

#include <QComboBox>

// The popup menu of the application's panes: a list of rows to choose from.
class PopupMenuQVR : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};
