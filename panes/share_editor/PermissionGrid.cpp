/*
 * Binds the twelve named check boxes of one grid. The constructor finds them in the order of
 * Boxes, so m_boxes[i] goes with Boxes[i], and Value and SetMode walk both lists in step. Each
 * toggle updates the label and calls the pane's handler.
 */
#include "panes/share_editor/PermissionGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

PermissionGrid::PermissionGrid(QWidget *pane, const QString &suffix, const QString &label,
                               std::function<void()> changed)
    : QObject(pane), m_label(pane->findChild<QLabel *>(label)), m_changed(std::move(changed))
{
    for (const Box &each : Boxes) {
        const QString name = QStringLiteral("chkFile") + QLatin1String(each.stem) + suffix;
        auto *box = pane->findChild<QCheckBox *>(name);
        // A box missing by that name stops a debug build, naming the box.
        Q_ASSERT_X(box, "PermissionGrid", qPrintable(name));
        connect(box, &QCheckBox::toggled, this, &PermissionGrid::Box_Action);
        m_boxes.append(box);
    }
}

qint32 PermissionGrid::Value() const
{
    qint32 value = 0;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            value += Boxes[i].weight;
    }
    return value;
}

void PermissionGrid::SetMode(int mode)
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked((mode & Boxes[i].bit) != 0);
}

void PermissionGrid::SetEnabled(bool enabled)
{
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setEnabled(enabled);
}

std::optional<int> PermissionGrid::ModeOfValue(qint32 value)
{
    bool octal = false;
    // Example: 644 is read as "644" in base 8, giving 420, which is 0644; 648 fails the parse.
    const int mode = QString::number(value).toInt(&octal, 8);
    // "-644" would parse in base 8, so negative values are turned away by the sign check.
    if (!octal || value < 0)
        return std::nullopt;
    return mode;
}

void PermissionGrid::Box_Action()
{
    // The label shows the value's decimal digits, such as 644.
    m_label->setText(QString::number(Value()));
    m_changed();
}
