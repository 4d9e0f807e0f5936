#include "updates/ccSoftwareUpdate.h"

#include "kit/ControlTable.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr QSize DesignSize(481, 215);

constexpr AnchorLayout::Locks Wide = AnchorLayout::LockTopLeft | AnchorLayout::LockRight;

constexpr ControlRow Controls[] = {
    {"btnUpdateCheck", ControlTable::make<QPushButton>, {185, 104, 110, 20}, AnchorLayout::LockTopLeft, "Check Now"},
    {"lblLastThisCheck", ControlTable::make<QLabel>, {102, 154, 359, 17}, Wide, "Not checked."},
    {"progUpdates", ControlTable::make<QProgressBar>, {103, 176, 358, 20}, Wide},
    {"lblLastChecked", ControlTable::make<QLabel>, {102, 176, 359, 14}, Wide, "Last Checked: ^0", "SmallSystem"},
};

} // namespace

ccSoftwareUpdate::ccSoftwareUpdate(QWidget *parent) : ContainerQVR(parent)
{
    resize(DesignSize);
    ControlTable::build(this, DesignSize, Controls);
    btnUpdateCheck()->setAutoDefault(false);
    progUpdates()->setRange(0, 100);
    progUpdates()->setValue(0);
    progUpdates()->setTextVisible(false);
    progUpdates()->hide();
    // The result message comes from the web server: shown as plain text.
    for (QLabel *label : {lblLastThisCheck(), lblLastChecked()})
        label->setTextFormat(Qt::PlainText);
}

void ccSoftwareUpdate::Open()
{
    resize(width(), DesignSize.height());
}

QPushButton *ccSoftwareUpdate::btnUpdateCheck() const
{
    return ControlTable::control<QPushButton>(this, "btnUpdateCheck");
}

QLabel *ccSoftwareUpdate::lblLastThisCheck() const
{
    return ControlTable::control<QLabel>(this, "lblLastThisCheck");
}

QProgressBar *ccSoftwareUpdate::progUpdates() const
{
    return ControlTable::control<QProgressBar>(this, "progUpdates");
}

QLabel *ccSoftwareUpdate::lblLastChecked() const
{
    return ControlTable::control<QLabel>(this, "lblLastChecked");
}

void ccSoftwareUpdate::LoadSettings()
{
    emit settingsLoaded();
}
