#include "app/windows/wndAbout.h"

#include "common/prefs/CorePreferences.h"
#include "kit/canvas/ApplicationIconCanvas.h"
#include "kit/layout/ControlTable.h"
#include "shell/GlobalLocalization.h"
#include "shell/LocalizedTexts.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The content size the control rectangles below are laid out in; the constructor also fixes the
// window at this size.
constexpr QSize DesignSize(284, 226);

constexpr ControlRow Controls[] = {
    {"cvsAppIcon", ControlTable::make<ApplicationIconCanvas>, {110, 8, 64, 64}},
    {"lblAppName", ControlTable::make<QLabel>, {24, 84, 236, 18}, AnchorLayout::LockTopLeft, "", "System", 14},
    {"lblAppVersion",
     ControlTable::make<QLabel>,
     {24, 110, 236, 13},
     AnchorLayout::LockTopLeft,
     "Version ^0",
     "SmallSystem",
     10},
    {"lblAppInfo", ControlTable::make<QLabel>, {24, 131, 236, 42}, AnchorLayout::LockTopLeft, "", "SmallSystem"},
    // The copyright's two lines fit its 26 points at the small font's own size
    // (its 10 points are larger here than on the Mac).
    {"lblCopyright", ControlTable::make<QLabel>, {24, 180, 236, 26}, AnchorLayout::LockTopLeft, "", "SmallSystem"},
};

// Labels of several lines.
constexpr const char *Wrapped[] = {"lblAppInfo", "lblCopyright"};

const QString Description = QStringLiteral("Manage server configurations and share points for both Apple (Personal) "
                                           "and Windows (Samba) File Sharing.");

QString copyright(int year)
{
    return QStringLiteral("Copyright \u00A9 2010\u2013%1 Vorlek Software.\nAll rights reserved.").arg(year);
}

} // namespace

wndAbout::wndAbout(QWidget *parent) : WindowQVR(parent)
{
    IncludeInWindowMenu = false;
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *content = new QWidget(this);
    setCentralWidget(content);
    ControlTable::build(content, DesignSize, Controls);
    // Applies to every label the table built. The black text colour goes into each label's own
    // palette, so other widgets keep theirs.
    for (QLabel *label : content->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    QFont bold = lblAppName()->font();
    bold.setBold(true);
    lblAppName()->setFont(bold);
    // Runs after the loop so that only the two labels named in Wrapped wrap; the name and version
    // stay on one line.
    for (const char *name : Wrapped)
        ControlTable::control<QLabel>(this, name)->setWordWrap(true);
    setFixedSize(DesignSize);
}

QLabel *wndAbout::lblAppName() const
{
    return ControlTable::control<QLabel>(this, "lblAppName");
}

QLabel *wndAbout::lblAppVersion() const
{
    return ControlTable::control<QLabel>(this, "lblAppVersion");
}

QLabel *wndAbout::lblAppInfo() const
{
    return ControlTable::control<QLabel>(this, "lblAppInfo");
}

QLabel *wndAbout::lblCopyright() const
{
    return ControlTable::control<QLabel>(this, "lblCopyright");
}

void wndAbout::Open()
{
    const QDate today = QDate::currentDate();
    // Set again on each open, so the window stays out of the Window menu every time it is shown.
    IncludeInWindowMenu = false;
    lblAppVersion()->setText(GlobalLocalization::LocalizeQVR(
        LocalizedTexts::Text(QStringLiteral("wndAbout.kLocal_Version")), QCoreApplication::applicationVersion()));
    lblAppName()->setText(CorePreferences::ProductNameWithMajorVersion);
    lblAppInfo()->setText(Description);
    lblCopyright()->setText(copyright(today.year()));
}

void wndAbout::keyPressEvent(QKeyEvent *event)
{
    // Closes on Escape, or on W with the Control modifier alone; with Shift or any other modifier
    // added, the key is passed on unchanged.
    const bool closeKey =
        event->key() == Qt::Key_Escape || (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier);
    if (!closeKey) {
        WindowQVR::keyPressEvent(event);
        return;
    }
    close();
}
