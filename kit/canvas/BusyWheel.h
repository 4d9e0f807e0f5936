#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate busy indicator drawn as a wheel of spokes, one of them
// darkest, that turns while the control is visible. It has no value and
// takes no input; the wheel fills the smaller side of the control.
class BusyWheel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Spokes = 12;

    explicit BusyWheel(QWidget *parent = nullptr);

    // The spoke drawn darkest now, 0 to Spokes - 1; it moves on by one at
    // each turn of the timer.
    int Step() const { return m_step; }
    bool IsTurning() const { return m_timer.isActive(); }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
