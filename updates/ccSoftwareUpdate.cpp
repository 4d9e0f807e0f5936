/*
 * Builds the Software Update preferences pane from a table of controls and keeps it in step with
 * preferences. The constructor creates the controls at the design size, sets default captions and
 * connects the check box and button. LoadSettings later fills them from stored values while
 * assigning_values is raised, so the check box handler does not write them back. Check Now hands
 * off to CoreApplication::ShowCheckForUpdates, and VorlekUpdates shows the reply in every pane
 * that OpenPanes finds. Resizing keeps the button centred by moving its design rectangle in the
 * anchor layout.
 */
#include "updates/ccSoftwareUpdate.h"

#include "common/ExtensionDate.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/layout/AnchorLayout.h"
#include "kit/layout/ControlTable.h"
#include "kit/window/WindowOrder.h"
#include "kit/window/WindowQVR.h"
#include "shell/GlobalLocalization.h"
#include "shell/PreferencesWindowAccess.h"
#include "updates/CoreApplicationUpdates.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

using ControlTable::make;

// Every rectangle in Controls is laid out in this size, and the anchor layout scales from it.
constexpr QSize DesignSize(481, 215);

// Locked to the top, left and right, so these controls stretch as the pane widens.
constexpr AnchorLayout::Locks Wide = AnchorLayout::LockTopLeft | AnchorLayout::LockRight;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// In creation (and tab) order. The captions are set from the text
// constants once the table is built.
constexpr ControlRow Controls[] = {
    {.name = "lblDescription",
     .make = ControlTable::Label,
     .rect = {20, 14, 441, 34},
     .locks = Wide,
     .font = "System",
     .alignment = Qt::AlignLeft | Qt::AlignTop,
     .multiline = true},
    {.name = "chkSUCheckAtStartup", .make = make<QCheckBox>, .rect = {20, 68, 441, 20}, .font = "System"},
    {.name = "btnUpdateCheck", .make = ControlTable::PushButton, .rect = {185, 104, 110, 20}, .font = "System"},
    {.name = "Separator1", .make = ControlTable::Separator, .rect = {20, 140, 441, 2}, .locks = Wide},
    {.name = "lblBigInfo",
     .make = ControlTable::Label,
     .rect = {20, 154, 74, 17},
     .font = "System",
     .index = 1,
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "lblLastThisCheck",
     .make = ControlTable::Label,
     .rect = {102, 154, 359, 17},
     .locks = Wide,
     .font = "System",
     .alignment = Left},
    {.name = "progUpdates", .make = make<QProgressBar>, .rect = {103, 176, 358, 20}, .locks = Wide},
    {.name = "lblLastChecked",
     .make = ControlTable::Label,
     .rect = {102, 176, 359, 14},
     .locks = Wide,
     .font = "SmallSystem",
     .alignment = Left},
};

QString text(const char *name, const char *english)
{
    // The key is "ccSoftwareUpdate." plus the constant's name, and the English text is used when
    // no translation is found.
    return GlobalLocalization::Lookup(QStringLiteral("ccSoftwareUpdate.") + QLatin1String(name),
                                      QString::fromUtf8(english));
}

} // namespace

ccSoftwareUpdate::ccSoftwareUpdate(QWidget *parent) : ContainerQVR(parent)
{
    // The pane is resized before the table is built, so the controls' design rectangles match the
    // pane's size.
    resize(DesignSize);
    ControlTable::build(this, DesignSize, Controls);
    lblDescription()->setWordWrap(true);
    // This caption keeps ^0 until LoadSettings fills in the product name.
    lblDescription()->setText(kLocalDyn_SoftwareUpdate());
    chkSUCheckAtStartup()->setText(kGUI_CheckUpdatesLaunch());
    btnUpdateCheck()->setText(kGUI_CheckNow());
    // The button never becomes the window's default, so Enter does not start a check.
    btnUpdateCheck()->setAutoDefault(false);
    btnUpdateCheck()->setDefault(false);
    // Index 1 matches the .index given to lblBigInfo in Controls.
    lblBigInfo(1)->setText(kGUI_LastCheck());
    lblLastThisCheck()->setText(kGUI_NotChecked());
    lblLastChecked()->setText(kLocalDyn_LastCheckedDate());
    // The range 0 to 100 takes the percentages from VorlekUpdates::ReceiveProgress. The bar starts
    // hidden, and VorlekUpdates hides it again after each reply or failure.
    progUpdates()->setRange(0, 100);
    progUpdates()->setValue(0);
    progUpdates()->setTextVisible(false);
    progUpdates()->hide();
    connect(chkSUCheckAtStartup(), &QCheckBox::toggled, this, &ccSoftwareUpdate::chkSUCheckAtStartup_Action);
    connect(btnUpdateCheck(), &QPushButton::clicked, this, &ccSoftwareUpdate::btnUpdateCheck_Action);
}

QString ccSoftwareUpdate::kLocalDyn_SoftwareUpdate()
{
    return text("kLocalDyn_SoftwareUpdate", "Software Update checks for new and updated versions of ^0 by "
                                            "requesting information from our website.");
}

QString ccSoftwareUpdate::kLocal_Never()
{
    return text("kLocal_Never", "Never");
}

QString ccSoftwareUpdate::kGUI_CheckUpdatesLaunch()
{
    return text("kGUI_CheckUpdatesLaunch", "Check for updates on launch");
}

QString ccSoftwareUpdate::kGUI_CheckNow()
{
    return text("kGUI_CheckNow", "Check Now");
}

QString ccSoftwareUpdate::kLocalDyn_LastCheckedDate()
{
    return text("kLocalDyn_LastCheckedDate", "Last Checked: ^0");
}

QString ccSoftwareUpdate::kGUI_LastCheck()
{
    return text("kGUI_LastCheck", "Last check:");
}

QString ccSoftwareUpdate::kGUI_NotChecked()
{
    return text("kGUI_NotChecked", "Not checked.");
}

void ccSoftwareUpdate::Open()
{
    // The user's width is kept, and only the height returns to the design height.
    resize(width(), DesignSize.height());
}

void ccSoftwareUpdate::Resized()
{
    // Each resize re-centres Check Now in the new width.
    centreButton();
}

void ccSoftwareUpdate::centreButton()
{
    auto *anchors = qobject_cast<AnchorLayout *>(layout());
    QPushButton *button = btnUpdateCheck();
    if (!anchors || !button)
        return;
    // Half a point rounds down: 185 in the designed 481.
    const int left = int(std::floor((width() - button->width()) / 2.0));
    QRect design = anchors->design(button);
    // Nothing changes when the layout has no rectangle for the button or it is already centred.
    if (design.isNull() || design.left() == left)
        return;
    design.moveLeft(left);
    anchors->setDesign(button, design);
}

// Each accessor finds its control by table name on every call instead of keeping a pointer.
QLabel *ccSoftwareUpdate::lblDescription() const
{
    return ControlTable::control<QLabel>(this, "lblDescription");
}

QCheckBox *ccSoftwareUpdate::chkSUCheckAtStartup() const
{
    return ControlTable::control<QCheckBox>(this, "chkSUCheckAtStartup");
}

QPushButton *ccSoftwareUpdate::btnUpdateCheck() const
{
    return ControlTable::control<QPushButton>(this, "btnUpdateCheck");
}

QFrame *ccSoftwareUpdate::Separator1() const
{
    return ControlTable::control<QFrame>(this, "Separator1");
}

QLabel *ccSoftwareUpdate::lblBigInfo(qint32 index) const
{
    // lblBigInfo is the only control looked up with an index.
    return ControlTable::control<QLabel>(this, "lblBigInfo", index);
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
    // The earlier flag is saved and restored, so a load inside another assignment leaves that
    // assignment's state as it was.
    const bool wasAssigning = assigning_values;
    assigning_values = true;
    lblDescription()->setText(
        GlobalLocalization::LocalizeQVR(kLocalDyn_SoftwareUpdate(), CorePreferences::ProductNameWithMajorVersion));
    lblLastThisCheck()->setText(CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateLastMsg));
    // A stored 0 means no check has ever completed and shows "Never". Otherwise the stored seconds
    // are turned back into a date and formatted as VorlekUpdates formats them.
    const double lastCheck = CorePreferences::GetPrefsNumberValue(PreferenceKeys::SoftwareUpdateLastCheck);
    const QString when = lastCheck == 0
                             ? kLocal_Never()
                             : ExtensionDate::NiceDateQVR(CorePreferences::DateFromTotalSeconds(lastCheck), true, true);
    lblLastChecked()->setText(GlobalLocalization::LocalizeQVR(kLocalDyn_LastCheckedDate(), when));
    chkSUCheckAtStartup()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
    assigning_values = wasAssigning;
    // This is emitted after the flag is restored.
    emit settingsLoaded();
}

void ccSoftwareUpdate::chkSUCheckAtStartup_Action()
{
    // Values set by LoadSettings are not written back to preferences.
    if (assigning_values)
        return;
    CorePreferences::SetPrefsValue(PreferenceKeys::CheckUpdatesAtStartup, chkSUCheckAtStartup()->isChecked(), false);
}

void ccSoftwareUpdate::btnUpdateCheck_Action()
{
    CoreApplication::ShowCheckForUpdates(true);
}

QList<ccSoftwareUpdate *> ccSoftwareUpdate::OpenPanes()
{
    QList<ccSoftwareUpdate *> panes;
    for (QWidget *window : WindowOrder::Windows()) {
        // Windows that give access to preferences count, unless they are WindowQVR windows already
        // closed for sure.
        auto *preferences = dynamic_cast<PreferencesWindowAccess *>(window);
        const auto *base = qobject_cast<WindowQVR *>(window);
        if (!preferences || (base && base->ClosedForSureQVR))
            continue;
        // The pane is added only when the window's pane exists and really is a ccSoftwareUpdate.
        if (auto *pane = qobject_cast<ccSoftwareUpdate *>(preferences->ccSoftwareUpdate1()))
            panes.append(pane);
    }
    return panes;
}
