#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QWidget;

// One permission word of the share point editor shown as twelve check boxes
// (read, write and execute of owner, group and everyone, set-user-ID,
// set-group-ID and sticky) with a label that shows the word's value.
//
// The value is the word's octal digits read as a decimal number: owner read
// and write, group and everyone read give 644, set-user-ID on top of 755
// gives 4755. The boxes are the only store of the value; the label shows it
// once a box has changed.
//
// The grid is the one handler of its twelve boxes: each change of a box, by
// a click or by code, writes the value into the label and then calls the
// pane's change handler.
class PermissionGrid : public QObject
{
    Q_OBJECT
public:
    // The boxes of a grid are named "chkFile" <stem> <suffix>; the order is
    // the one in which a mode is shown.
    struct Box
    {
        const char *stem;
        qint32 weight; // in the value
        int bit;       // in the mode
    };
    static constexpr Box Boxes[] = {
        {"OwnerRead", 400, 0400},        {"OwnerWrite", 200, 0200},      {"OwnerExecute", 100, 0100},
        {"GroupRead", 40, 040},          {"GroupWrite", 20, 020},        {"GroupExecute", 10, 010},
        {"EveryoneRead", 4, 04},         {"EveryoneWrite", 2, 02},       {"EveryoneExecute", 1, 01},
        {"SetGroupIDExec", 2000, 02000}, {"SetUserIDExec", 4000, 04000}, {"SetSticky", 1000, 01000},
    };

    // The grid of the boxes of pane ending in suffix ("POSIX", "WCM", "WDM")
    // and the label of that name; changed runs after each box's change.
    PermissionGrid(QWidget *pane, const QString &suffix, const QString &label, std::function<void()> changed);

    // The sum of the weights of the ticked boxes, enabled or not.
    qint32 Value() const;
    // Ticks exactly the boxes whose bit the mode holds (bits above 07777
    // are ignored), in the order of Boxes.
    void SetMode(int mode);
    void Clear() { SetMode(0); }
    void SetEnabled(bool enabled);

    // The mode of a stored value: its decimal digits read as octal. None
    // for a negative value or one with an 8 or a 9 among its digits.
    static std::optional<int> ModeOfValue(qint32 value);

    QCheckBox *box(int index) const { return m_boxes.value(index); }

private:
    void Box_Action();

    QList<QCheckBox *> m_boxes;
    QLabel *m_label;
    std::function<void()> m_changed;
};
