/*
 * Builds and runs the update-available window from a control table: each control is made by name
 * at a design rect with anchor locks, and each accessor finds it again by that name. The
 * constructor sets the texts, sizes and centres the window, wires the buttons and check boxes,
 * then calls OpenWindow; Open puts the running version and the product name into two labels. The
 * check boxes write preferences at once unless assigning_values is set, and the check-at-launch
 * box also mirrors its state into the frontmost Software Update pane. Download opens the feed's
 * address only when it is an http or https URL, otherwise the server's base address.
 */
#include "updates/wndUpdateAvailable.h"

#include "common/net/ServerAddress.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/UrlOpener.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/window/DefaultButtons.h"
#include "shell/GlobalLocalization.h"
#include "shell/menuMain.h"
#include "updates/ccSoftwareUpdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

using ControlTable::make;

// The content size the rects in Controls are drawn against; the window adds the menu bar's height
// on top of it.
constexpr QSize DesignSize(550, 500);
// The smallest content size; fitDetails also measures the caution text at this size's width.
constexpr QSize MinimumSize(500, 368);

// Held at the top, left and right, so a control widens and narrows with the window while keeping
// its top.
constexpr AnchorLayout::Locks Wide = AnchorLayout::LockTopLeft | AnchorLayout::LockRight;
constexpr AnchorLayout::Locks BottomLeft = AnchorLayout::LockLeft | AnchorLayout::LockBottom;
constexpr AnchorLayout::Locks BottomRight = AnchorLayout::LockRight | AnchorLayout::LockBottom;
constexpr Qt::Alignment TopLeft = Qt::AlignLeft | Qt::AlignTop;

// In creation order; the texts come from the text constants.
constexpr ControlRow Controls[] = {
    {.name = "cvsAppIcon", .make = make<ApplicationIconCanvas>, .rect = {20, 15, 64, 64}},
    {.name = "lblMessage",
     .make = ControlTable::Label,
     .rect = {104, 15, 426, 34},
     .locks = Wide,
     .font = "System",
     .bold = true,
     .alignment = TopLeft,
     .multiline = true},
    {.name = "lblDetails",
     .make = ControlTable::Label,
     .rect = {104, 55, 426, 56},
     .locks = Wide,
     .font = "SmallSystem",
     .alignment = TopLeft,
     .multiline = true},
    {.name = "lblThixVersionName",
     .make = ControlTable::Label,
     .rect = {104, 123, 426, 14},
     .locks = Wide,
     .font = "SmallSystem",
     .alignment = TopLeft,
     .multiline = true},
    {.name = "lblCurrentVersion",
     .make = ControlTable::Label,
     .rect = {104, 149, 426, 17},
     .locks = Wide,
     .font = "System",
     .textSize = 12,
     .bold = true,
     .alignment = TopLeft},
    {.name = "chkUpdates", .make = make<QCheckBox>, .rect = {104, 397, 376, 18}, .locks = BottomLeft, .font = "System"},
    {.name = "chkDoNotRemind",
     .make = make<QCheckBox>,
     .rect = {104, 422, 376, 18},
     .locks = BottomLeft,
     .font = "System"},
    {.name = "btnIgnore",
     .make = ControlTable::PushButton,
     .rect = {104, 460, 75, 20},
     .locks = BottomLeft,
     .caption = "Ignore",
     .font = "System"},
    {.name = "btnClose",
     .make = ControlTable::PushButton,
     .rect = {426, 460, 104, 20},
     .locks = BottomRight,
     .font = "System"},
    {.name = "htmlReleaseNotes",
     .make = make<HTMLViewerQVR>,
     .rect = {104, 170, 426, 215},
     .locks = AnchorLayout::LockAll},
};

// Each text constant goes through here: the key is the class prefix plus the constant's own name,
// e.g. "wndUpdateAvailable.kGUI_Download", and the English wording is handed to
// GlobalLocalization::Lookup with it.
QString text(const char *name, const char *english)
{
    return GlobalLocalization::Lookup(QStringLiteral("wndUpdateAvailable.") + QLatin1String(name),
                                      QString::fromUtf8(english));
}

// The caution text wraps onto more lines as the window narrows: its label is
// as high as the text needs at the smallest width, never less than drawn.
void fitDetails(QWidget *content)
{
    // Assumes ControlTable::build has already installed an AnchorLayout on content, so this runs
    // only after build.
    auto *anchors = static_cast<AnchorLayout *>(content->layout());
    QLabel *details = ControlTable::control<QLabel>(content, "lblDetails");
    QRect design = anchors->design(details);
    // Where the label lands at the minimum size; if the right margin of 20 is kept, the 426-wide
    // label at 550 becomes 376 wide at 500.
    const int narrowest = anchors->placed(design, Wide, MinimumSize).width();
    // The drawn height of 56 stays when the text needs fewer lines.
    design.setHeight(std::max(design.height(), details->heightForWidth(narrowest)));
    // Storing the taller design rect makes every later placement use the new height.
    anchors->setDesign(details, design);
}

} // namespace

wndUpdateAvailable::wndUpdateAvailable(QWidget *parent) : WindowQVR(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(kLocal_WindowTitle());
    auto *content = new QWidget(this);
    setCentralWidget(content);
    ControlTable::build(content, DesignSize, Controls);
    menuMain::Instance().BuildBar(this);
    // DesignSize covers the content only, so the menu bar's height is added to both the starting
    // and the minimum size.
    resize(DesignSize.width(), DesignSize.height() + menuBar()->sizeHint().height());
    setMinimumSize(MinimumSize.width(), MinimumSize.height() + menuBar()->sizeHint().height());
    // Centred on the screen of the window in front.
    const QWidget *front = QApplication::activeWindow();
    // Falls back to the primary screen when no window is active; with neither, the window stays
    // where it was made.
    if (const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Wrapping is switched on before fitDetails measures, so the caution's height is taken for
    // wrapped lines.
    for (QLabel *label : {lblMessage(), lblDetails(), lblThixVersionName()})
        label->setWordWrap(true);
    // Still holds the ^0 placeholder here; Open puts the product name in.
    lblMessage()->setText(kLocalMsg_UpdateAvailable());
    lblDetails()->setText(kLocal_BeforeDownloading());
    // Runs after the caution text is set, since the needed height depends on that text.
    fitDetails(content);
    // Open later replaces this with the This Version text and the running version.
    lblThixVersionName()->setText(kLocalDyn_InstalledVersion());
    lblCurrentVersion()->setText(kLocalDyn_WhatsNewInVersion());
    chkUpdates()->setText(kGUI_CheckUpdatesLaunch());
    chkDoNotRemind()->setText(kGUI_DoNotRemind());
    btnClose()->setText(kGUI_Download());
    // Return presses Download, Escape Ignore.
    btnIgnore()->setAutoDefault(false);
    // In Qt an auto-default button becomes the default while it has focus, so both are switched
    // off to keep Return on Download whatever is focused.
    btnClose()->setAutoDefault(false);
    btnClose()->setDefault(true);
    DefaultButtons::SetCancel(btnIgnore(), true);
    DefaultButtons::Install(this);

    // Fills the box before the toggled connection exists, so the first setChecked stores nothing.
    chkUpdates_Open();
    connect(chkUpdates(), &QCheckBox::toggled, this, &wndUpdateAvailable::chkUpdates_Action);
    connect(chkDoNotRemind(), &QCheckBox::toggled, this, &wndUpdateAvailable::chkDoNotRemind_Action);
    connect(btnIgnore(), &QPushButton::clicked, this, &wndUpdateAvailable::btnIgnore_Action);
    connect(btnClose(), &QPushButton::clicked, this, &wndUpdateAvailable::btnClose_Action);
    // Called last, once every control is filled and wired.
    OpenWindow();
}

QString wndUpdateAvailable::kLocal_WindowTitle()
{
    return text("kLocal_WindowTitle", "Update Available");
}

QString wndUpdateAvailable::kLocalMsg_UpdateAvailable()
{
    // ^0 is replaced in Open by the product name with its major version.
    return text("kLocalMsg_UpdateAvailable", "There is an update for ^0 available and ready for download!");
}

QString wndUpdateAvailable::kLocal_BeforeDownloading()
{
    return text("kLocal_BeforeDownloading",
                "Before downloading please carefully read all of the release notes since your installed version of "
                "this software. Ensure your computer meets the minimum requirements for the new version, and be "
                "aware of any possible paid upgrades. The upgrade engine does not automatically alert you to these.");
}

QString wndUpdateAvailable::kLocal_ThisVersion()
{
    // ^0 is replaced in Open by the application's version, e.g. "This Version: 2.1" when it is
    // 2.1.
    return text("kLocal_ThisVersion", "This Version: ^0");
}

QString wndUpdateAvailable::kLocalDyn_InstalledVersion()
{
    return text("kLocalDyn_InstalledVersion", "Installed Version: ^0");
}

QString wndUpdateAvailable::kLocalDyn_WhatsNewInVersion()
{
    return text("kLocalDyn_WhatsNewInVersion", "What's new in version ^0:");
}

QString wndUpdateAvailable::kGUI_CheckUpdatesLaunch()
{
    return text("kGUI_CheckUpdatesLaunch", "Check for updates on launch");
}

QString wndUpdateAvailable::kGUI_DoNotRemind()
{
    return text("kGUI_DoNotRemind", "Do not automatically remind me again for this version");
}

QString wndUpdateAvailable::kGUI_Download()
{
    return text("kGUI_Download", "Download");
}

ApplicationIconCanvas *wndUpdateAvailable::cvsAppIcon() const
{
    // Every accessor looks its control up by the name in Controls, so a renamed row must be
    // renamed here too.
    return ControlTable::control<ApplicationIconCanvas>(this, "cvsAppIcon");
}

QLabel *wndUpdateAvailable::lblMessage() const
{
    return ControlTable::control<QLabel>(this, "lblMessage");
}

QLabel *wndUpdateAvailable::lblDetails() const
{
    return ControlTable::control<QLabel>(this, "lblDetails");
}

QLabel *wndUpdateAvailable::lblThixVersionName() const
{
    return ControlTable::control<QLabel>(this, "lblThixVersionName");
}

QLabel *wndUpdateAvailable::lblCurrentVersion() const
{
    return ControlTable::control<QLabel>(this, "lblCurrentVersion");
}

QCheckBox *wndUpdateAvailable::chkUpdates() const
{
    return ControlTable::control<QCheckBox>(this, "chkUpdates");
}

QCheckBox *wndUpdateAvailable::chkDoNotRemind() const
{
    return ControlTable::control<QCheckBox>(this, "chkDoNotRemind");
}

QPushButton *wndUpdateAvailable::btnIgnore() const
{
    return ControlTable::control<QPushButton>(this, "btnIgnore");
}

QPushButton *wndUpdateAvailable::btnClose() const
{
    return ControlTable::control<QPushButton>(this, "btnClose");
}

HTMLViewerQVR *wndUpdateAvailable::htmlReleaseNotes() const
{
    return ControlTable::control<HTMLViewerQVR>(this, "htmlReleaseNotes");
}

void wndUpdateAvailable::Open()
{
    // Replaces the Installed Version template set in the constructor.
    lblThixVersionName()->setText(
        GlobalLocalization::LocalizeQVR(kLocal_ThisVersion(), QCoreApplication::applicationVersion()));
    lblMessage()->setText(
        GlobalLocalization::LocalizeQVR(kLocalMsg_UpdateAvailable(), CorePreferences::ProductNameWithMajorVersion));
}

void wndUpdateAvailable::Paint(QPainter &g)
{
    // A one-pixel frame just outside the viewer, in the palette's dark bevel colour.
    const HTMLViewerQVR *viewer = htmlReleaseNotes();
    // mapTo turns the viewer's top-left into window coordinates; the rectangle keeps the viewer's
    // size.
    const QRect area(viewer->mapTo(this, QPoint(0, 0)), viewer->size());
    g.save();
    // A width of 0 gives a cosmetic pen, one pixel wide at any scale.
    g.setPen(QPen(palette().color(QPalette::Dark), 0));
    g.setBrush(Qt::NoBrush);
    // QPainter strokes a QRect one pixel past its right and bottom edges, so moving only the
    // top-left out by one puts the line just outside all four sides, e.g. a viewer at x 104 and
    // 426 wide gets lines at x 103 and 530.
    g.drawRect(area.adjusted(-1, -1, 0, 0));
    g.restore();
}

void wndUpdateAvailable::chkUpdates_Open()
{
    // The previous flag is restored rather than cleared, so a caller that already set it keeps it
    // set.
    const bool wasAssigning = assigning_values;
    assigning_values = true;
    // setChecked emits toggled, which chkUpdates_Action then ignores because the flag is set.
    chkUpdates()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
    assigning_values = wasAssigning;
}

void wndUpdateAvailable::chkUpdates_Action()
{
    if (assigning_values)
        return;
    const bool checked = chkUpdates()->isChecked();
    const QList<ccSoftwareUpdate *> panes = ccSoftwareUpdate::OpenPanes();
    // Only the frontmost pane is updated.
    if (!panes.isEmpty())
        panes.first()->chkSUCheckAtStartup()->setChecked(checked);
    CorePreferences::SetPrefsValue(PreferenceKeys::CheckUpdatesAtStartup, checked, false);
}

void wndUpdateAvailable::chkDoNotRemind_Action()
{
    if (assigning_values)
        return;
    // Checked stores the announced version, unchecked stores an empty string; foundVersion must be
    // set before the box can be clicked.
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateIgnoreVersion,
                                   chkDoNotRemind()->isChecked() ? foundVersion : QString());
}

void wndUpdateAvailable::btnIgnore_Action()
{
    // Closes without storing anything.
    close();
}

void wndUpdateAvailable::btnClose_Action()
{
    // The address comes from the web server: only a web page opens.
    const QUrl address(downloadURL);
    const QString scheme = address.scheme().toLower();
    // The scheme is lowered so "HTTPS" passes; an empty downloadURL gives an invalid QUrl, and
    // schemes such as file or javascript fail the test.
    const bool web = address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // Any rejected address is replaced by the server's base address followed by a slash.
    UrlOpener::Open(web ? address : QUrl(ServerAddress::BaseURL() + QLatin1Char('/')));
    // Closes whether or not the opener succeeded.
    close();
}
