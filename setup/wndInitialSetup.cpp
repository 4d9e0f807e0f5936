/*
 * Runs the four-page first-run assistant: Introduction, Release Notes, License Agreement and
 * Additional, in that side-bar order. The constructor builds every control from the Controls
 * table, each onto the window or onto one page of panMain, and then styles them. ConfigureControls
 * fills in the values and shows page 0. ChangePane applies a page's row of Pages (panel page,
 * place of the release-notes viewer, Go Back, default button) and redraws the side bar. Continue
 * asks for agreement through wndAgreementConfirm before page 3, and CancelClose decides on every
 * close whether CompletedInitialSetup becomes true or false, or whether the close is refused while
 * the quit question in wMsg is open.
 */
#include "setup/wndInitialSetup.h"

#include "common/ExtensionRectControl.h"
#include "common/files/FolderItemSupport.h"
#include "common/net/ServerAddress.h"
#include "common/pictures/BundlePictures.h"
#include "common/pictures/ExtensionGraphics.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/UrlOpener.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/layout/AnchorLayout.h"
#include "kit/layout/ControlFont.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/window/DefaultButtons.h"
#include "platform/core/Bundle.h"
#include "setup/ControlSet.h"
#include "setup/FixedWindow.h"
#include "setup/SoftwareLicense.h"
#include "setup/wndAgreementConfirm.h"
#include "shell/GlobalLocalization.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include <iterator>

namespace {

using ControlTable::make;
using Lock = AnchorLayout::Lock;

// The fixed content size of the window, and the space that every rectangle in Controls is given
// in.
constexpr QSize DesignSize{621, 418};
// Equal to panMain's rectangle; a page control is shifted by its top left, so txtSLA at (181, 37)
// lands at (0, 0) on its page and chkDebugEnabled at (193, 49) lands at (12, 12).
constexpr QRect PanelRect{181, 37, 418, 336};
// Markers, Captions and Pages each hold exactly this many entries, indexed by page number.
constexpr qint32 PageCount = 4;
// Marks a row that is built on the window's content widget rather than on a page of panMain.
constexpr qint32 OnWindow = -1;

constexpr char System[] = "System";
constexpr char Small[] = "SmallSystem";

// A control of the layout and where it lies: on the window, or on the page
// of panMain with that panel value. Rectangles are window coordinates, as
// the design gives them, also for the controls of a page.
struct SetupControl
{
    ControlRow row;
    // Either OnWindow or a page index from 0 to 2, because the constructor keeps exactly three
    // page widgets and indexes them with this value.
    qint32 panelValue;
    qint32 designPoints = 0; // a text size other than the regular one
};

// In creation order: a control made later lies above those made before.
constexpr SetupControl Controls[] = {
    {{"btnForward", make<QPushButton>, {506, 380, 93, 20}, Lock::LockTopLeft, "Continue", System}, OnWindow},
    {{"btnBack", make<QPushButton>, {406, 380, 88, 20}, Lock::LockTopLeft, "Go Back", System}, OnWindow},
    {{"lblIntroduction", make<QLabel>, {41, 60, 128, 17}, Lock::LockTopLeft, "Introduction", System}, OnWindow, 12},
    {{"lblLicenseAgreement", make<QLabel>, {41, 110, 128, 17}, Lock::LockTopLeft, "License Agreement", System},
     OnWindow,
     12},
    {{"lblAdditional", make<QLabel>, {41, 160, 128, 17}, Lock::LockTopLeft, "Additional", System}, OnWindow, 12},
    {{"cvsIntroduction", make<CanvasQVR>, {23, 63, 11, 11}}, OnWindow},
    {{"cvsLicenseAgreement", make<CanvasQVR>, {23, 113, 11, 11}}, OnWindow},
    {{"cvsAdditional", make<CanvasQVR>, {23, 163, 11, 11}}, OnWindow},
    {{"panMain", make<QStackedWidget>, {181, 37, 418, 336}}, OnWindow},
    {{"txtSLA", make<TextAreaUndo>, {181, 37, 418, 331}, Lock::LockTopLeft, nullptr, System}, 1},
    {{"chkSUCheckAtStartup",
      make<QCheckBox>,
      {193, 112, 394, 20},
      Lock::LockTopLeft,
      "Automatically check for product updates",
      System},
     2},
    {{"lblSUDescrition",
      make<QLabel>,
      {213, 137, 374, 28},
      Lock::LockTopLeft,
      "Uses the active internet connection, if available, to contract our web site to inform you if a new version "
      "is available.",
      Small},
     2},
    {{"lblSmallInfo(4)",
      make<QLabel>,
      {213, 74, 374, 28},
      Lock::LockTopLeft,
      "May expose alpha/beta features, expose hidden features, log more information to the console, and report "
      "more errors.",
      Small},
     2},
    {{"chkDebugEnabled",
      make<QCheckBox>,
      {193, 49, 394, 20},
      Lock::LockTopLeft,
      "Enable extra debugging options",
      System},
     2},
    {{"cvsAppIcon", make<ApplicationIconCanvas>, {354, 49, 64, 64}}, 0},
    {{"lblApplicationName", make<QLabel>, {193, 122, 394, 16}, Lock::LockTopLeft, "APPLICATION NAME", System}, 0, 12},
    {{"lblBigInfo(0)",
      make<QLabel>,
      {193, 170, 394, 48},
      Lock::LockTopLeft,
      "This appears to be the first time this application has been launched on this computer. Before we begin, "
      "please complete the steps in this setup assistant.",
      System},
     0,
     12},
    {{"lblBigInfo(1)",
      make<QLabel>,
      {193, 230, 394, 32},
      Lock::LockTopLeft,
      "For help with this software, choose Help in the Help menu at any time, or visit our support page below.",
      System},
     0,
     12},
    {{"lblHelpURL", make<QLabel>, {193, 274, 394, 16}, Lock::LockTopLeft, nullptr, System}, 0, 12},
    {{"lblAppVersion", make<QLabel>, {193, 144, 394, 13}, Lock::LockTopLeft, "Version ^0", Small}, 0, 10},
    {{"cvsReleaseNotes", make<CanvasQVR>, {23, 88, 11, 11}}, OnWindow},
    {{"lblReleaseNotes", make<QLabel>, {41, 85, 128, 17}, Lock::LockTopLeft, "Release Notes", System}, OnWindow, 12},
    {{"htmlPage", make<HTMLViewerQVR>, {0, 427, 418, 331}}, OnWindow},
};

// The side bar in page order.
constexpr const char *Markers[PageCount] = {"cvsIntroduction", "cvsReleaseNotes", "cvsLicenseAgreement",
                                            "cvsAdditional"};
// Same order as Markers, so index n names the caption beside the marker of page n.
constexpr const char *Captions[PageCount] = {"lblIntroduction", "lblReleaseNotes", "lblLicenseAgreement",
                                             "lblAdditional"};
// These are set bold after the point sizes from designPoints have been applied, and the bold
// weight is kept on the scaled font.
constexpr const char *BoldLabels[] = {"lblIntroduction", "lblLicenseAgreement", "lblAdditional", "lblApplicationName",
                                      "lblReleaseNotes"};
constexpr const char *CentredLabels[] = {"lblApplicationName", "lblAppVersion"};
constexpr const char *WrappedLabels[] = {"lblSUDescrition", "lblSmallInfo(4)", "lblBigInfo(0)", "lblBigInfo(1)",
                                         "lblHelpURL"};

// What each page shows: the panel (its value, -1 keeping it), where the
// release notes viewer lies, Go Back, and whether Continue is the default.
enum class HtmlPlace { BeyondBottomRight, OnPanel, BeyondTopLeft };
struct PageSettings
{
    bool panelVisible;
    qint32 panelValue;
    HtmlPlace html;
    bool back;
    bool forwardDefault;
};
// Page 0 shows panel page 0 and hides the viewer past the bottom right; page 1 hides the panel and
// puts the viewer in its place; page 2 shows panel page 1, the licence; page 3 shows panel page 2,
// the options, and is the only page where Continue is the default button.
constexpr PageSettings Pages[PageCount] = {
    {true, 0, HtmlPlace::BeyondBottomRight, false, false},
    {false, -1, HtmlPlace::OnPanel, true, false},
    {true, 1, HtmlPlace::BeyondTopLeft, true, false},
    {true, 2, HtmlPlace::BeyondTopLeft, true, true},
};

// Marker pictures of a side-bar entry before, at and after the page shown.
const QString FinishedPicture = QStringLiteral("picSetupFinished");
const QString ActivePicture = QStringLiteral("picSetupActive");
const QString PendingPicture = QStringLiteral("picSetupFinishedNot");

// The design's sizes are relative to its regular control text of 13 points.
constexpr double RegularPoints = 13.0;

// The grey of the whole window; the canvases leave their background unpainted so that this grey
// shows through them.
const QColor WindowFill(232, 232, 232);
const QColor PageFill(245, 245, 245);
const QColor LinkAtRest(0, 0, 255);
const QColor LinkPressed(255, 0, 0);
// The side of the icon picture in pixels; it is drawn at x -114, so part of it falls off the
// window's left edge.
constexpr qint32 FadedIconSide = 384;
constexpr qint32 FadedIconLeft = -114;

// Shown in the viewer whenever the release notes file cannot be found or opened.
const QString NotesUnavailable =
    QStringLiteral("<html><head><title></title></head><body>Release notes are unavailable.</body></html>");

// Only the Active and Inactive groups are changed, so a disabled label, such as a side-bar caption
// past the current page, keeps its disabled colour.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
}

// A shorter name for ControlTable::control; it returns nullptr when there is no control of that
// name and type.
template <class T> T *control(const QWidget *window, const char *name)
{
    return ControlTable::control<T>(window, name);
}

} // namespace

wndInitialSetup::wndInitialSetup(QWidget *parent) : WindowQVR(parent)
{
    // A placeholder title; ConfigureControls replaces it with the product name and the edited
    // mark.
    setWindowTitle(QStringLiteral("First Time Setup"));
    auto *content = new QWidget(this);
    setCentralWidget(content);

    // The panel's pages come before the table's rows that lie on them.
    QWidget *pages[3] = {};
    // Rows are built one at a time in table order, so the order of the table is the creation and
    // stacking order even though the rows go to different parents.
    for (const SetupControl &entry : Controls) {
        if (entry.panelValue == OnWindow) {
            ControlTable::build(content, DesignSize, std::span(&entry.row, 1));
            if (QLatin1String(entry.row.name) == QLatin1String("panMain")) {
                for (QWidget *&page : pages) {
                    // Made without a parent; adding it to the stacked widget reparents it, and its
                    // index there is its panel value.
                    page = new QWidget;
                    panMain()->addWidget(page);
                }
            }
            continue;
        }
        // A copy, because the table itself is constexpr and the rectangle has to be moved into
        // page coordinates.
        ControlRow row = entry.row;
        row.rect.left -= PanelRect.left();
        row.rect.top -= PanelRect.top();
        // Built with the panel size as the design size, so the page's layout works in coordinates
        // relative to the panel.
        ControlTable::build(pages[entry.panelValue], PanelRect.size(), std::span(&row, 1));
    }
    // Scales the system font by designPoints over 13: a row of 10 points gets 10/13 of the regular
    // size and a row of 12 points gets 12/13.
    for (const SetupControl &entry : Controls) {
        if (entry.designPoints == 0)
            continue;
        QWidget *widget = control<QWidget>(this, entry.row.name);
        QFont font = ControlFont::Font(widget, ControlFont::System);
        font.setPointSizeF(font.pointSizeF() * entry.designPoints / RegularPoints);
        widget->setFont(font);
    }

    // findChildren searches recursively, so this also reaches the labels on the panel pages; the
    // bold, centred and wrapped settings below come after it.
    for (QLabel *label : findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, Qt::black);
    }
    for (const char *name : BoldLabels) {
        QLabel *label = control<QLabel>(this, name);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    for (const char *name : CentredLabels)
        control<QLabel>(this, name)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (const char *name : WrappedLabels) {
        control<QLabel>(this, name)->setWordWrap(true);
        control<QLabel>(this, name)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // The text of the link is also the address that is opened when the link is released.
    QLabel *link = lblHelpURL();
    link->setText(ServerAddress::BaseURL() + QStringLiteral("/support/"));
    QFont linkFont = link->font();
    linkFont.setUnderline(true);
    link->setFont(linkFont);
    setTextColor(link, LinkAtRest);
    link->setCursor(Qt::PointingHandCursor);
    // The window filters the label's mouse events, since a plain label has no clicked signal.
    link->installEventFilter(this);

    TextAreaUndo *licence = txtSLA();
    licence->setReadOnly(true);
    licence->setFrameShape(QFrame::NoFrame);
    licence->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    licence->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette paper = licence->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    licence->setPalette(paper);
    // The licence is filled in once here; the area is read only, so the user cannot change it.
    licence->SetText(SoftwareLicense::Text());

    // The window paints behind the canvases: a canvas that filled its
    // background would stand out as a square of another grey.
    for (CanvasQVR *canvas : findChildren<CanvasQVR *>()) {
        canvas->EraseBackground = false;
        // Repaints the canvas now that its background is left unerased.
        canvas->Invalidate(false);
    }

    HTMLViewerQVR *notes = htmlPage();
    notes->raise();
    // Links in the release notes that ask for a new window are passed to UrlOpener.
    connect(notes, &HTMLViewerQVR::NewWindow, this, [](const QUrl &url) { UrlOpener::Open(url); });

    // Go Back stays hidden until ChangePane shows a page whose settings ask for it.
    btnBack()->hide();
    // With auto-default off, only ChangePane's setDefault decides which button Return presses.
    for (QPushButton *button : {btnForward(), btnBack()})
        button->setAutoDefault(false);
    connect(btnForward(), &QPushButton::clicked, this, &wndInitialSetup::btnForward_Action);
    connect(btnBack(), &QPushButton::clicked, this, &wndInitialSetup::btnBack_Action);
    connect(chkSUCheckAtStartup(), &QCheckBox::toggled, this, &wndInitialSetup::chkSUCheckAtStartup_Action);
    connect(chkDebugEnabled(), &QCheckBox::toggled, this, &wndInitialSetup::chkDebugEnabled_Action);

    // Keyboard order: the page controls and the notes, then the buttons.
    const QList<QWidget *> order = {txtSLA(),   chkDebugEnabled(), chkSUCheckAtStartup(),
                                    htmlPage(), btnBack(),         btnForward()};
    // Chains neighbouring pairs, so Tab moves through the order list from txtSLA to btnForward.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    auto *closeItem = new QAction(this);
    closeItem->setObjectName(QStringLiteral("FileClose"));
    closeItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    addAction(closeItem);
    DefaultButtons::Install(this);

    // Applied after every control exists, so the fixed content size is the design size.
    FixedWindow::Apply(this, DesignSize, true);
    // Centred on the screen of the active window, else the main screen.
    const QWidget *active = QApplication::activeWindow();
    const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    // Centre of the available area minus the window's own centre: on an area of 1920 x 1080 at the
    // origin, (959, 539) minus (310, 208) moves the window to (649, 331).
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

wndInitialSetup::~wndInitialSetup()
{
    // Removes a quit question that is still open; once the box is gone, data() is null and the
    // delete does nothing.
    delete wMsg.data();
}

// ---- accessors

QPushButton *wndInitialSetup::btnForward() const
{
    // Every accessor looks its control up by object name on each call, so it returns nullptr for a
    // name that is missing from Controls.
    return control<QPushButton>(this, "btnForward");
}
QPushButton *wndInitialSetup::btnBack() const
{
    return control<QPushButton>(this, "btnBack");
}
QLabel *wndInitialSetup::lblIntroduction() const
{
    return control<QLabel>(this, "lblIntroduction");
}
QLabel *wndInitialSetup::lblLicenseAgreement() const
{
    return control<QLabel>(this, "lblLicenseAgreement");
}
QLabel *wndInitialSetup::lblAdditional() const
{
    return control<QLabel>(this, "lblAdditional");
}
CanvasQVR *wndInitialSetup::cvsIntroduction() const
{
    return control<CanvasQVR>(this, "cvsIntroduction");
}
CanvasQVR *wndInitialSetup::cvsLicenseAgreement() const
{
    return control<CanvasQVR>(this, "cvsLicenseAgreement");
}
CanvasQVR *wndInitialSetup::cvsAdditional() const
{
    return control<CanvasQVR>(this, "cvsAdditional");
}
QStackedWidget *wndInitialSetup::panMain() const
{
    return control<QStackedWidget>(this, "panMain");
}
TextAreaUndo *wndInitialSetup::txtSLA() const
{
    return control<TextAreaUndo>(this, "txtSLA");
}
QLabel *wndInitialSetup::lblSmallInfo(qint32 index) const
{
    return ControlSet::Member(this, "lblSmallInfo", index);
}
QCheckBox *wndInitialSetup::chkSUCheckAtStartup() const
{
    return control<QCheckBox>(this, "chkSUCheckAtStartup");
}
QLabel *wndInitialSetup::lblSUDescrition() const
{
    return control<QLabel>(this, "lblSUDescrition");
}
QCheckBox *wndInitialSetup::chkDebugEnabled() const
{
    return control<QCheckBox>(this, "chkDebugEnabled");
}
ApplicationIconCanvas *wndInitialSetup::cvsAppIcon() const
{
    return control<ApplicationIconCanvas>(this, "cvsAppIcon");
}
QLabel *wndInitialSetup::lblApplicationName() const
{
    return control<QLabel>(this, "lblApplicationName");
}
QLabel *wndInitialSetup::lblBigInfo(qint32 index) const
{
    return ControlSet::Member(this, "lblBigInfo", index);
}
QLabel *wndInitialSetup::lblHelpURL() const
{
    return control<QLabel>(this, "lblHelpURL");
}
QLabel *wndInitialSetup::lblAppVersion() const
{
    return control<QLabel>(this, "lblAppVersion");
}
CanvasQVR *wndInitialSetup::cvsReleaseNotes() const
{
    return control<CanvasQVR>(this, "cvsReleaseNotes");
}
QLabel *wndInitialSetup::lblReleaseNotes() const
{
    return control<QLabel>(this, "lblReleaseNotes");
}
HTMLViewerQVR *wndInitialSetup::htmlPage() const
{
    return control<HTMLViewerQVR>(this, "htmlPage");
}

CanvasQVR *wndInitialSetup::Marker(qint32 page) const
{
    // nullptr for a page outside 0 to 3; the callers in this file pass only pages inside that
    // range.
    return page >= 0 && page < PageCount ? control<CanvasQVR>(this, Markers[page]) : nullptr;
}

QLabel *wndInitialSetup::Caption(qint32 page) const
{
    return page >= 0 && page < PageCount ? control<QLabel>(this, Captions[page]) : nullptr;
}

// ---- preparing and switching pages

void wndInitialSetup::ConfigureControls()
{
    // The old value is kept and restored, and while assigning_values is set the checkbox slots do
    // not write the values being loaded back to the preferences.
    const bool wasAssigning = assigning_values;
    assigning_values = true;
    lblApplicationName()->setText(CorePreferences::ProductNameWithMajorVersion);
    // The table's "Version ^0" goes to the localisation call with the application version as its
    // single argument.
    lblAppVersion()->setText(
        GlobalLocalization::LocalizeQVR(lblAppVersion()->text(), QStringList{QCoreApplication::applicationVersion()}));
    // Setting the check emits toggled, which reaches the slot while the assigning_values guard is
    // still on.
    chkDebugEnabled()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowDebugMenu));
    chkSUCheckAtStartup()->setChecked(CorePreferences::GetPrefsBoolValue(PreferenceKeys::CheckUpdatesAtStartup));
    SetWindowFileQVR(FolderItem(Bundle::root()));
    // The placeholder carries the edited mark of the title bar.
    setWindowTitle(CorePreferences::ProductNameWithMajorVersion + QStringLiteral(" Setup[*]"));
    setWindowModified(true);
    for (qint32 page = 0; page < PageCount; ++page)
        Marker(page)->setBackdropQVR(BundlePictures::pair(PendingPicture));
    for (qint32 page = 0; page < PageCount; ++page)
        Caption(page)->setEnabled(false);
    // The assistant starts with an empty undo history once its values are filled in.
    ResetUndo();
    // Page 0 also sets the side-bar markers and captions through MarkSideBar.
    ChangePane(0);
    assigning_values = wasAssigning;
}

void wndInitialSetup::ChangePane(qint32 index)
{
    // An index outside 0 to 3 changes nothing on screen but is still stored below; with such an
    // index Continue and Go Back then do nothing.
    if (index >= 0 && index < PageCount) {
        const PageSettings &page = Pages[index];
        const QRect panel = panMain()->geometry();
        switch (page.html) {
        case HtmlPlace::BeyondBottomRight:
            // The window's own width and height as top left put the viewer just past the
            // bottom-right corner, out of sight.
            MoveHtmlPage(QPoint(Width(), Height()));
            break;
        case HtmlPlace::OnPanel:
            // On page 1 the viewer takes the panel's place, the panel being hidden on that page.
            MoveHtmlPage(panel.topLeft());
            break;
        case HtmlPlace::BeyondTopLeft:
            // Moved back by its own size, so that its bottom-right corner sits at the origin and
            // none of it shows.
            MoveHtmlPage(QPoint(-htmlPage()->width(), -htmlPage()->height()));
            break;
        }
        // A panel value of -1 keeps the current panel page.
        if (page.panelValue >= 0)
            panMain()->setCurrentIndex(page.panelValue);
        panMain()->setVisible(page.panelVisible);
        // Only the page that shows the viewer loads the notes, and it does so on each visit.
        if (page.html == HtmlPlace::OnPanel)
            LoadReleaseNotes();
        btnBack()->setVisible(page.back);
        btnForward()->setText(QStringLiteral("Continue"));
        // Default only on page 3, so Return presses Continue only on that last page.
        btnForward()->setDefault(page.forwardDefault);
        MarkSideBar(index);
    }
    currentIndex = index;
}

void wndInitialSetup::MarkSideBar(qint32 page)
{
    for (qint32 entry = 0; entry < PageCount; ++entry) {
        // For page 2, entries 0 and 1 are finished, entry 2 is active and entry 3 is pending, and
        // captions 0 to 2 are enabled.
        const QString &picture = entry < page ? FinishedPicture : entry == page ? ActivePicture : PendingPicture;
        Marker(entry)->setBackdropQVR(BundlePictures::pair(picture));
    }
    for (qint32 entry = 0; entry < PageCount; ++entry)
        Caption(entry)->setEnabled(entry <= page);
}

void wndInitialSetup::MoveHtmlPage(QPoint topLeft)
{
    // Through the layout, which would put it back at its design place.
    auto *anchors = qobject_cast<AnchorLayout *>(centralWidget()->layout());
    // This depends on the central widget's layout being an AnchorLayout; the viewer keeps its size
    // and only its design place moves.
    anchors->setDesign(htmlPage(), QRect(topLeft, htmlPage()->size()));
}

void wndInitialSetup::LoadReleaseNotes()
{
    // Looks up HTML/releasenotes.html among the local support files.
    const FolderItem file = FolderItemExtension::GetLocalSupportFileQVR(
        false, {QStringLiteral("HTML"), QStringLiteral("releasenotes.html")});
    QFile notes(file.isNull() ? QString() : file.path());
    // A missing item, a missing file or a file that cannot be opened all lead to the same
    // unavailable page.
    if (file.isNull() || !file.exists() || !notes.open(QIODevice::ReadOnly)) {
        htmlPage()->LoadTemporaryPageQVR(NotesUnavailable);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file.path());
    // Every visit reads the file again.
    if (htmlPage()->source() == url)
        htmlPage()->reload();
    else
        htmlPage()->setSource(url, QTextDocument::HtmlResource);
}

// ---- navigation and options

void wndInitialSetup::btnForward_Action()
{
    switch (currentIndex) {
    case 0:
    case 1:
        ChangePane(currentIndex + 1);
        break;
    case 2: {
        if (!HasAgreed) {
            // The sheet's Disagree can close this window inside the sheet's
            // loop; afterwards it is reached through the guard only.
            const QPointer<wndInitialSetup> self(this);
            // Made without a parent and anew on each press; the sheet sets HasAgreed itself
            // through wParent.
            auto *sheet = new wndAgreementConfirm;
            sheet->wParent = this;
            sheet->ShowModalWithin(this);
            // After the sheet's loop, this window may be gone or already closing after a Disagree;
            // either way nothing more happens here.
            if (!self || self->ClosedForSureQVR)
                return;
        }
        // Read License, or closing the sheet in any other way, leaves HasAgreed false, and the
        // assistant stays on page 2.
        if (HasAgreed)
            ChangePane(3);
        break;
    }
    case 3:
        // CancelClose reads this flag to store the setup as completed rather than ask whether to
        // quit.
        Finished = true;
        close();
        break;
    default:
        break;
    }
}

void wndInitialSetup::btnBack_Action()
{
    // Page 0 has nowhere to go back to, and an index outside the pages changes nothing.
    if (currentIndex >= 1 && currentIndex <= 3)
        ChangePane(currentIndex - 1);
}

void wndInitialSetup::chkSUCheckAtStartup_Action()
{
    // Skipped while ConfigureControls is loading the stored values into the checkbox.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(PreferenceKeys::CheckUpdatesAtStartup, chkSUCheckAtStartup()->isChecked(),
                                       false);
}

void wndInitialSetup::chkDebugEnabled_Action()
{
    if (!assigning_values)
        CorePreferences::SetPrefsValue(PreferenceKeys::ShowDebugMenu, chkDebugEnabled()->isChecked(), false);
}

// ---- closing

bool wndInitialSetup::CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting)
    if (wMsg)
        return true;
    // Sheets of this assistant are closed before any decision, so none of them stays open after
    // it.
    CloseAgreementSheets();
    if (Finished) {
        CorePreferences::SetPrefsValue(PreferenceKeys::CompletedInitialSetup, true, false);
        return false;
    }
    // At a quit the system asked for no one is there to answer: the
    // assistant ends as Quit does.
    if (!QuitUnattended() && !AskQuit())
        return true;
    // Reached by a quit the system asked for or by Quit in the box: setup is stored as not
    // completed, so the next launch starts it again.
    CorePreferences::SetPrefsValue(PreferenceKeys::CompletedInitialSetup, false, false);
    return false;
}

void wndInitialSetup::CloseAgreementSheets()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only sheets whose wParent is this assistant and that are not already closing are closed.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        auto *sheet = qobject_cast<wndAgreementConfirm *>(*it);
        if (sheet && sheet->wParent == this && !sheet->ClosedForSureQVR)
            sheet->close();
    }
}

bool wndInitialSetup::AskQuit()
{
    auto *box = new QMessageBox(this);
    box->setIcon(QMessageBox::Critical);
    box->setText(QStringLiteral("If you cancel setup this software will exit."));
    box->setInformativeText(QStringLiteral("Setup will resume next time this software is launched."));
    box->addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    QPushButton *resume = box->addButton(QStringLiteral("Resume Setup"), QMessageBox::AcceptRole);
    box->setDefaultButton(resume);
    box->setWindowModality(Qt::WindowModal);
    // Keeping the box in wMsg lets CancelClose refuse nested closes and lets the destructor remove
    // the box if the window goes first.
    wMsg = box;
    const QPointer<wndInitialSetup> self(this);
    box->exec();
    // Gone meanwhile: answered as Resume, so that the close request touches
    // nothing of the window any more.
    if (!self)
        return false;
    // Quit only when the Quit button was clicked; a box closed with no button gives a null
    // clickedButton, whose role is InvalidRole, so it counts as Resume.
    const bool quit = wMsg && wMsg->buttonRole(wMsg->clickedButton()) == QMessageBox::RejectRole;
    delete wMsg.data();
    wMsg = nullptr;
    return quit;
}

// ---- painting and the help link

void wndInitialSetup::Paint(QPainter &g)
{
    // The whole window is filled first, and the panel's paler grey is painted over it.
    g.fillRect(0, 0, Width() - 1, Height() - 1, WindowFill);
    const QRect panel = panMain()->geometry();
    // The fill stops 5 pixels above the panel's bottom edge, at row 367 for the design panel.
    g.fillRect(panel.left(), panel.top(), panel.width(), panel.height() - 5, PageFill);

    // A regular and a double-resolution picture, so the drawing can pick the one that suits the
    // backing scale.
    const PictureQVR icon(BundlePictures::picture(QStringLiteral("picAppIcon_384x384")),
                          BundlePictures::picture(QStringLiteral("picAppIcon_384x3842x")));
    if (!icon.isNull()) {
        const qint32 scale = static_cast<qint32>(ExtensionRectControl::BackingScaleFactorQVR(this));
        // Faded icon at x -114 and vertically centred: (418 - 384) / 2 places its top at y 17.
        ExtensionGraphics::DrawPictureQVR(g, icon.MakeDisabledQVR(1), FadedIconLeft,
                                          static_cast<qint32>((Height() - FadedIconSide) / 2.0), scale);
    }

    const QColor bevel = palette().color(QPalette::Dark);
    const qint32 left = panel.left() - 1;
    const qint32 top = panel.top() - 1;
    const qint32 right = left + panel.width() + 2 - 1;
    // For the design panel the frame runs from (180, 36) to (599, 368), one pixel outside the fill
    // on each side.
    const qint32 bottom = top + panel.height() - 3 - 1;
    ExtensionGraphics::DrawLineQVR(g, left, top, right, top, bevel);
    ExtensionGraphics::DrawLineQVR(g, left, bottom, right, bottom, bevel);
    ExtensionGraphics::DrawLineQVR(g, left, top, left, bottom, bevel);
    ExtensionGraphics::DrawLineQVR(g, right, top, right, bottom, bevel);
}

bool wndInitialSetup::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    // Only left-button presses and releases on the link are handled here; every other event goes
    // on to WindowQVR.
    if (watched == lblHelpURL() && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            if (press)
                return lblHelpURL_MouseDown(at.x(), at.y());
            lblHelpURL_MouseUp(at.x(), at.y());
            // The release is consumed here, so the label never sees it.
            return true;
        }
    }
    return WindowQVR::eventFilter(watched, event);
}

bool wndInitialSetup::lblHelpURL_MouseDown(qint32, qint32)
{
    setTextColor(lblHelpURL(), LinkPressed);
    return true;
}

void wndInitialSetup::lblHelpURL_MouseUp(qint32, qint32)
{
    // The link opens on any left release on the label, wherever the press happened, and its colour
    // returns to blue afterwards.
    UrlOpener::Open(QUrl(lblHelpURL()->text()));
    setTextColor(lblHelpURL(), LinkAtRest);
}
