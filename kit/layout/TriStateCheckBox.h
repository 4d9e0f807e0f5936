#pragma once

#include <QCheckBox>

// The check box of the settings panes: three states, of which only code sets
// Indeterminate ("leave this setting as it is"); a click turns Indeterminate
// and Unchecked to Checked, and Checked to Unchecked.
class TriStateCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TriStateCheckBox(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};
