/*
 * Builds the web notice window from a control table and handles its buttons. The constructor makes
 * the controls at their design rects, holds the content at its design size as a minimum, styles
 * the heading and the white bordered frame around the page, sets Return to Done and Escape to
 * Remind Me Later, wires the handlers and centres the window on the primary screen. Done and
 * Ignore both go through remember, which adds ThisUUID to a comma-separated list under its own
 * preference key before closing, so ThisUUID must be set before either is pressed.
 */
#include "updates/wndWebNotice.h"

#include "common/core/UniversalExtension.h"
#include "common/prefs/CorePreferences.h"
#include "kit/UrlOpener.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/window/DefaultButtons.h"
#include "shell/LocalizedTexts.h"
#include "shell/menuMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Also the content's minimum size, so the anchored controls never squeeze below their drawn
// places.
constexpr QSize DesignSize(640, 475);

using AL = AnchorLayout;

constexpr ControlRow Controls[] = {
    {.name = "cvsAppIcon", .make = ControlTable::make<ApplicationIconCanvas>, .rect = {20, 14, 64, 64}, .tabIndex = 0},
    {.name = "btnDone",
     .make = ControlTable::make<QPushButton>,
     .rect = {540, 435, 80, 20},
     .locks = AL::LockBottom | AL::LockRight,
     .caption = "Done",
     .font = "System",
     .tabIndex = 6},
    {.name = "btnRemindMeLater",
     .make = ControlTable::make<QPushButton>,
     .rect = {387, 435, 141, 20},
     .locks = AL::LockBottom | AL::LockRight,
     .caption = "Remind Me Later",
     .font = "System",
     .tabIndex = 5},
    {.name = "btnIgnore",
     .make = ControlTable::make<QPushButton>,
     .rect = {96, 435, 80, 20},
     .locks = AL::LockBottom | AL::LockLeft,
     .caption = "Ignore",
     .font = "System",
     .tabIndex = 4},
    {.name = "chkShowAnnouncements",
     .make = ControlTable::make<QCheckBox>,
     .rect = {96, 397, 433, 18},
     .locks = AL::LockBottom | AL::LockLeft,
     .font = "System",
     .tabIndex = 3},
    {.name = "lblBigInfo",
     .make = ControlTable::make<QLabel>,
     .rect = {96, 14, 524, 17},
     .locks = AL::LockTopLeft | AL::LockRight,
     .font = "System",
     .tabIndex = 1,
     .bold = true,
     .alignment = Qt::AlignLeft | Qt::AlignTop,
     .multiline = true},
    {.name = "Rectangle1",
     .make = ControlTable::make<QFrame>,
     .rect = {96, 42, 524, 343},
     .locks = AL::LockAll,
     .tabIndex = 2},
    // The page fills the frame one point inside its border.
    {.name = "htmlMessage",
     .make = ControlTable::make<HTMLViewerQVR>,
     .rect = {1, 1, 522, 341},
     .locks = AL::LockAll,
     .font = "System",
     .parent = "Rectangle1",
     .tabIndex = 0},
};

// Keys are the class prefix plus the text's name, e.g. "wndWebNotice.kGUI_Alert"; no English
// wording is passed with them.
QString text(const char *name)
{
    return LocalizedTexts::Text(QStringLiteral("wndWebNotice.") + QLatin1String(name));
}

} // namespace

wndWebNotice::wndWebNotice(QWidget *parent) : WindowQVR(parent)
{
    setWindowTitle(QString());
    auto *content = new QWidget(this);
    setCentralWidget(content);
    ControlTable::build(content, DesignSize, Controls);
    content->setMinimumSize(DesignSize);
    menuMain::Instance().BuildBar(this);

    // The icon takes no keyboard focus.
    cvsAppIcon()->setFocusPolicy(Qt::NoFocus);
    lblBigInfo()->setText(text("kGUI_Alert"));
    // Plain text so any markup in the localized heading shows as written.
    lblBigInfo()->setTextFormat(Qt::PlainText);
    QPalette palette = lblBigInfo()->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lblBigInfo()->setPalette(palette);
    lblBigInfo()->setAutoFillBackground(true);
    chkShowAnnouncements()->setText(text("kGUI_KeepShowingNotices"));
    // The viewer takes setFrameShape, so it is a QFrame too; the #Rectangle1 selector keeps this
    // border and background off it.
    Rectangle1()->setStyleSheet(
        QStringLiteral("QFrame#Rectangle1 { border: 1px solid #B3B3B3; background: #FFFFFF; }"));
    // Its own frame is removed so only the 1px border of Rectangle1 shows around the page.
    htmlMessage()->setFrameShape(QFrame::NoFrame);

    // In Qt a focused auto-default button becomes the default, so all three are switched off to
    // keep Return on Done.
    for (QPushButton *button : {btnDone(), btnRemindMeLater(), btnIgnore()})
        button->setAutoDefault(false);
    btnDone()->setDefault(true);
    DefaultButtons::SetCancel(btnRemindMeLater(), true);
    DefaultButtons::Install(this);

    connect(btnDone(), &QPushButton::clicked, this, &wndWebNotice::btnDone_Action);
    connect(btnRemindMeLater(), &QPushButton::clicked, this, &wndWebNotice::btnRemindMeLater_Action);
    connect(btnIgnore(), &QPushButton::clicked, this, &wndWebNotice::btnIgnore_Action);
    connect(chkShowAnnouncements(), &QCheckBox::toggled, this, &wndWebNotice::chkShowAnnouncements_Action);
    connect(htmlMessage(), &HTMLViewerQVR::NewWindow, this, &wndWebNotice::htmlMessage_NewWindow);

    // expandedTo takes the larger of each dimension of the two hints.
    resize(minimumSizeHint().expandedTo(sizeHint()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ApplicationIconCanvas *wndWebNotice::cvsAppIcon() const
{
    return ControlTable::control<ApplicationIconCanvas>(this, "cvsAppIcon");
}

QPushButton *wndWebNotice::btnDone() const
{
    return ControlTable::control<QPushButton>(this, "btnDone");
}

QPushButton *wndWebNotice::btnRemindMeLater() const
{
    return ControlTable::control<QPushButton>(this, "btnRemindMeLater");
}

QPushButton *wndWebNotice::btnIgnore() const
{
    return ControlTable::control<QPushButton>(this, "btnIgnore");
}

QCheckBox *wndWebNotice::chkShowAnnouncements() const
{
    return ControlTable::control<QCheckBox>(this, "chkShowAnnouncements");
}

QLabel *wndWebNotice::lblBigInfo() const
{
    return ControlTable::control<QLabel>(this, "lblBigInfo");
}

QFrame *wndWebNotice::Rectangle1() const
{
    return ControlTable::control<QFrame>(this, "Rectangle1");
}

HTMLViewerQVR *wndWebNotice::htmlMessage() const
{
    return ControlTable::control<HTMLViewerQVR>(this, "htmlMessage");
}

void wndWebNotice::btnDone_Action()
{
    remember(QStringLiteral("WebNoticesAcknowledged"));
}

void wndWebNotice::btnRemindMeLater_Action()
{
    // Nothing is stored, so the same notice can show again.
    close();
}

void wndWebNotice::btnIgnore_Action()
{
    remember(QStringLiteral("WebNoticesIgnored"));
}

void wndWebNotice::chkShowAnnouncements_Action(bool checked)
{
    // Writes at once; skipped while the opener fills the box, so filling it does not store its own
    // value back.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), checked, false);
}

void wndWebNotice::htmlMessage_NewWindow(const QUrl &url)
{
    // No viewer opens in the program: a web link goes to the desktop's
    // browser, a mail address to its mail program, any other link opens
    // nothing.
    UrlOpener::Open(url, UrlOpener::Mail::Allowed);
}

void wndWebNotice::remember(const QString &key)
{
    const QString separator = QStringLiteral(",");
    // E.g. a stored "12,40" with ThisUUID 7 becomes the list 12, 40, 7, written back as "12,40,7".
    QList<qint32> closed = UniversalExtension::SplitIntegerArrayQVR(CorePreferences::GetPrefsStrValue(key), separator);
    // An id already in the list writes nothing, so a notice closed twice is stored once.
    if (!closed.contains(ThisUUID)) {
        closed.append(ThisUUID);
        CorePreferences::SetPrefsValue(key, UniversalExtension::JoinIntegerArrayQVR(closed, separator));
    }
    // Closes in both cases.
    close();
}
