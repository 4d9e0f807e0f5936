/*
 * A bug-report form made of three control tables stacked in one QStackedWidget: page 0 is the
 * form, page 1 shows submitting, page 2 shows submitted. Submitting checks the fields, then starts
 * a ThreadSystemReport worker, which a 25 ms timer polls. Once the worker has stopped, the fields
 * go to a preview dialog. Accepting the preview posts them through the report socket, and the
 * socket's reply or error moves the form to page 2 or back to page 0. FromCrash switches the
 * wording and relaxes the checks. Event_Close shuts down the timer, worker and socket once and
 * sets m_closed, which stops later posts.
 */
#include "bugreport/ccBugReporter.h"

#include "bugreport/PreferencesAttachment.h"
#include "bugreport/ReportPreview.h"
#include "bugreport/ReportSocket.h"
#include "bugreport/SystemProfile.h"
#include "bugreport/ThreadSystemReport.h"
#include "common/GlobalMethodsIdentity.h"
#include "common/core/UserMessages.h"
#include "common/files/EncodedText.h"
#include "common/files/FolderItemIcons.h"
#include "common/files/FolderItemTextFiles.h"
#include "common/net/ServerAddress.h"
#include "common/pictures/BundlePictures.h"
#include "common/prefs/CFPreferences.h"
#include "common/prefs/CorePreferences.h"
#include "kit/UrlOpener.h"
#include "kit/canvas/BusyWheel.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/layout/AnchorLayout.h"
#include "kit/layout/ControlTable.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "platform/core/SystemInformation.h"
#include "shell/GlobalLocalization.h"
#include "shell/LocalizedTexts.h"
#include "shell/MsgBoxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {

using Lock = AnchorLayout::Lock;
using namespace LockSet;

// Every rectangle in the control tables is in this design space, which is passed to each
// ControlTable::build call.
constexpr QSize kDesignSize{523, 499};
constexpr int kTimerPeriodMs = 25;
// These two sizes give the headline ratio used in buildControls. A 13-point desktop font gives 24
// points; a 10-point font gives about 18.5.
constexpr double kHeadlinePoints = 24;
constexpr double kRegularPoints = 13;
constexpr char kSmall[] = "SmallSystem";
constexpr char kSystem[] = "System";

using ControlTable::make;

// Page 0: the form.
constexpr ControlRow kFormPage[] = {
    {"lblBigBoldInfo", make<QLabel>, {96, 14, 407, 17}, LTR, "Please let us know what went wrong!", kSystem},
    {"lblShortHelp",
     make<QLabel>,
     {96, 39, 407, 28},
     LTR,
     "Filling out this form as completely and accurately as possible will help ensure the issue is corrected as "
     "soon as possible.",
     kSmall},
    {"cvsAppIcon", make<CanvasQVR>, {20, 14, 64, 64}, LT},
    {"Label2", make<QLabel>, {96, 90, 286, 14}, LTR, "Name", kSmall},
    {"txtName", make<TextFieldUndo>, {96, 108, 407, 22}, LTR, nullptr, kSystem},
    {"Label3", make<QLabel>, {96, 136, 286, 14}, LTR, "E-Mail Address", kSmall},
    {"txtEMail", make<TextFieldUndo>, {96, 154, 407, 22}, LTR, nullptr, kSystem},
    {"Label4",
     make<QLabel>,
     {96, 228, 407, 14},
     LTR,
     "Describe the bug, how to reproduce it, and any suggestions for a fix.",
     kSmall},
    {"txtReproducing", make<TextAreaUndo>, {96, 246, 407, 137}, LTRB, nullptr, kSystem},
    {"Label5", make<QLabel>, {96, 182, 341, 14}, LTR, "Summary (or name of broken feature)", kSmall},
    {"txtNameOfFeature", make<TextFieldUndo>, {96, 200, 341, 22}, LTR, nullptr, kSystem},
    {"lblID", make<QLabel>, {449, 182, 54, 14}, TR, "ID", kSmall},
    {"txtFeatureID", make<TextFieldUndo>, {449, 200, 54, 22}, TR, nullptr, kSystem},
    {"Label6", make<QLabel>, {380, 90, 123, 14}, TR, "Optional", kSmall},
    {"Label7", make<QLabel>, {380, 136, 123, 14}, TR, "Optional", kSmall},
    {"btnSubmitReport", make<QPushButton>, {380, 459, 123, 20}, RB, "Submit Report", kSystem},
    {"chkAlreadySubmitted",
     make<QCheckBox>,
     {96, 395, 407, 18},
     LRB,
     "I have already submitted another report for this bug",
     kSystem},
    {"chkIncludeProfile", make<QCheckBox>, {96, 421, 407, 18}, LRB, "Include system profiler report", kSystem},
    {"btnCloseQuitLeft", make<QPushButton>, {96, 459, 80, 20}, LT, "Close", kSystem},
    {"btnSaveReport", make<QPushButton>, {250, 459, 118, 20}, RB, "Save Report...", kSystem},
};

// Page 1: submitting.
constexpr ControlRow kSubmittingPage[] = {
    {"arwBusy", make<BusyWheel>, {245, 210, 32, 32}, LT},
    {"Label8", make<QLabel>, {20, 254, 483, 34}, LTR, "Submitting report...", kSystem, 24},
};

// Page 2: submitted.
constexpr ControlRow kSubmittedPage[] = {
    {"Label9", make<QLabel>, {20, 254, 483, 34}, LT, "Report submitted. Thank you!", kSystem, 24},
    {"cvsSmile", make<CanvasQVR>, {197, 114, 128, 128}, LT},
    {"btnCloseDone", make<QPushButton>, {221, 332, 80, 20}, LT, "Done", kSystem},
    {"btnViewTicket", make<QPushButton>, {208, 300, 106, 20}, LT, "View Ticket", kSystem},
};

// These labels from all three pages are made bold after the pages are built. Each name must match
// a row of the tables.
constexpr const char *kBoldLabels[] = {"lblBigBoldInfo", "Label2", "Label3", "Label4",
                                       "Label5",         "lblID",  "Label8", "Label9"};

// This path is appended to ServerAddress::BaseURL() for every post.
const QString kReportPath = QStringLiteral("/support/autocrashreporter.php?method=post");
// This is sent as the message when the text area is empty, which only a crash report can reach
// because the normal form requires details.
const QString kNoMessage = QStringLiteral("No information from the user provided.");
// This is the header of both failure messages. The blank line after it makes showMessage split it
// from the reply or error code.
const QString kFailed = QStringLiteral("Report failed to be submitted!");
// The most of a failed reply's text the message shows: enough for any
// message of the server, little enough to lay out at once.
constexpr qsizetype kShownReplyCharacters = 4000;

template <class T> T *child(const QWidget *form, const char *name)
{
    return ControlTable::control<T>(form, name);
}

// The message-box service's form of a text: the part before the first blank
// line is the header, the rest the description.
void showMessage(const QString &text)
{
    const MsgBoxText message = MsgBoxText::FromText(text, false);
    UserMessages::ShowMessage(message.header, message.description);
}

// The whole word "success", in any letter case; "unsuccessful" holds none.
const QRegularExpression &successToken()
{
    // The word boundaries also reject "successful" and "successes". The expression is built once
    // and reused for every reply.
    static const QRegularExpression token(QStringLiteral("\\bsuccess\\b"), QRegularExpression::CaseInsensitiveOption);
    return token;
}

AnchorLayout *anchorsOf(const QWidget *control)
{
    // This returns null when the control or its parent is missing, or when the parent's layout is
    // not an AnchorLayout.
    return control && control->parentWidget() ? qobject_cast<AnchorLayout *>(control->parentWidget()->layout())
                                              : nullptr;
}

} // namespace

ccBugReporter::ccBugReporter(QWidget *parent)
    : ContainerQVR(parent), m_sktReport(new ReportSocket(this)), m_tmrThreadCheckFinished(new QTimer(this))
{
    setObjectName(QStringLiteral("myBugReporter"));
    setFocusPolicy(Qt::NoFocus);
    m_tmrThreadCheckFinished->setObjectName(QStringLiteral("tmrThreadCheckFinished"));
    // Only the period is set here; btnSubmitReport_Action starts the timer.
    m_tmrThreadCheckFinished->setInterval(kTimerPeriodMs);
    m_sktReport->setObjectName(QStringLiteral("sktReport"));
    // The controls must be built first, because connectControls finds them by name.
    buildControls();
    connectControls();
}

ccBugReporter::~ccBugReporter()
{
    // Event_Close is guarded by m_closed, so an earlier close makes this call do nothing.
    Event_Close();
}

void ccBugReporter::buildControls()
{
    resize(kDesignSize);
    ControlTable::build(this, kDesignSize,
                        std::array{ControlRow{"panMain", make<QStackedWidget>, {0, 0, 523, 499}, LT}});
    // The order of these tables fixes the page indexes 0, 1 and 2 that setCurrentIndex uses.
    const std::span<const ControlRow> pages[] = {kFormPage, kSubmittingPage, kSubmittedPage};
    for (const std::span<const ControlRow> &rows : pages) {
        auto *page = new QWidget;
        panMain()->addWidget(page);
        ControlTable::build(page, kDesignSize, rows);
    }
    for (const char *name : kBoldLabels) {
        QLabel *label = child<QLabel>(this, name);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Every label, including those whose text is set later, shows its text literally and never as
    // rich text.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    lblBigBoldInfo()->setWordWrap(true);
    lblShortHelp()->setWordWrap(true);
    for (const char *name : {"Label6", "Label7"}) {
        child<QLabel>(this, name)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        child<QLabel>(this, name)->setEnabled(false);
    }
    for (const char *name : {"Label8", "Label9"}) {
        QLabel *label = child<QLabel>(this, name);
        label->setAlignment(Qt::AlignCenter);
        // 24 points beside the regular 13 of the design, kept in proportion
        // to this desktop's font so that the line fits its frame.
        QFont font = label->font();
        font.setPointSizeF(QApplication::font().pointSizeF() * kHeadlinePoints / kRegularPoints);
        label->setFont(font);
    }

    // The area accepts only plain text, and Tab moves the focus instead of inserting a tab.
    txtReproducing()->setAcceptRichText(false);
    txtReproducing()->setTabChangesFocus(true);
    txtReproducing()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtReproducing()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chkIncludeProfile()->setChecked(true);
    // The save button stays hidden except in crash mode, where ConfigureControls shows it.
    btnSaveReport()->setVisible(false);

    for (const auto &[name, picture] :
         {std::pair{"cvsAppIcon", "picReportABug"}, std::pair{"cvsSmile", "picSmile128"}}) {
        CanvasQVR *canvas = child<CanvasQVR>(this, name);
        canvas->setFocusPolicy(Qt::NoFocus);
        // Each picture is loaded only when its canvas emits Open. The picture name is captured as
        // a QString copy.
        connect(canvas, &CanvasQVR::Open, canvas, [canvas, picture = QString::fromLatin1(picture)] {
            canvas->setBackdropQVR(BundlePictures::pair(picture));
        });
    }

    QWidget *order[] = {txtName(),          txtEMail(),        txtReproducing(),      txtNameOfFeature(),
                        txtFeatureID(),     btnSubmitReport(), chkAlreadySubmitted(), chkIncludeProfile(),
                        btnCloseQuitLeft(), btnSaveReport()};
    // Focus is chained pairwise, so the ten widgets need nine setTabOrder calls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    panMain()->setCurrentIndex(0);
}

void ccBugReporter::connectControls()
{
    connect(btnSubmitReport(), &QPushButton::clicked, this, &ccBugReporter::btnSubmitReport_Action);
    connect(btnCloseQuitLeft(), &QPushButton::clicked, this, &ccBugReporter::btnCloseQuitLeft_Action);
    connect(btnCloseDone(), &QPushButton::clicked, this, &ccBugReporter::btnCloseDone_Action);
    connect(btnSaveReport(), &QPushButton::clicked, this, &ccBugReporter::btnSaveReport_Action);
    connect(btnViewTicket(), &QPushButton::clicked, this, &ccBugReporter::btnViewTicket_Action);
    connect(m_tmrThreadCheckFinished, &QTimer::timeout, this, &ccBugReporter::tmrThreadCheckFinished_Action);
    // The socket reports through these callbacks instead of signals.
    m_sktReport->onPage = [this](const QString &content) { sktReport_PageReceived(content); };
    m_sktReport->onError = [this](qint32 code) { sktReport_Error(code); };
}

// ---- controls

QStackedWidget *ccBugReporter::panMain() const
{
    return child<QStackedWidget>(this, "panMain");
}
QLabel *ccBugReporter::lblBigBoldInfo() const
{
    return child<QLabel>(this, "lblBigBoldInfo");
}
QLabel *ccBugReporter::lblShortHelp() const
{
    return child<QLabel>(this, "lblShortHelp");
}
QLabel *ccBugReporter::lblID() const
{
    return child<QLabel>(this, "lblID");
}
TextFieldUndo *ccBugReporter::txtName() const
{
    return child<TextFieldUndo>(this, "txtName");
}
TextFieldUndo *ccBugReporter::txtEMail() const
{
    return child<TextFieldUndo>(this, "txtEMail");
}
TextAreaUndo *ccBugReporter::txtReproducing() const
{
    return child<TextAreaUndo>(this, "txtReproducing");
}
TextFieldUndo *ccBugReporter::txtNameOfFeature() const
{
    return child<TextFieldUndo>(this, "txtNameOfFeature");
}
TextFieldUndo *ccBugReporter::txtFeatureID() const
{
    return child<TextFieldUndo>(this, "txtFeatureID");
}
QPushButton *ccBugReporter::btnSubmitReport() const
{
    return child<QPushButton>(this, "btnSubmitReport");
}
QCheckBox *ccBugReporter::chkAlreadySubmitted() const
{
    return child<QCheckBox>(this, "chkAlreadySubmitted");
}
QCheckBox *ccBugReporter::chkIncludeProfile() const
{
    return child<QCheckBox>(this, "chkIncludeProfile");
}
BusyWheel *ccBugReporter::arwBusy() const
{
    return child<BusyWheel>(this, "arwBusy");
}
QPushButton *ccBugReporter::btnCloseQuitLeft() const
{
    return child<QPushButton>(this, "btnCloseQuitLeft");
}
QPushButton *ccBugReporter::btnCloseDone() const
{
    return child<QPushButton>(this, "btnCloseDone");
}
QPushButton *ccBugReporter::btnSaveReport() const
{
    return child<QPushButton>(this, "btnSaveReport");
}
QPushButton *ccBugReporter::btnViewTicket() const
{
    return child<QPushButton>(this, "btnViewTicket");
}

qint32 ccBugReporter::ControlWidth(const QWidget *control) const
{
    const AnchorLayout *anchors = anchorsOf(control);
    // This is the design width when the control sits in an AnchorLayout, and its current width
    // otherwise.
    return anchors ? anchors->design(control).width() : control->width();
}

void ccBugReporter::SetControlWidth(QWidget *control, qint32 width)
{
    // This does nothing for a control that is not in an AnchorLayout.
    if (AnchorLayout *anchors = anchorsOf(control)) {
        QRect design = anchors->design(control);
        design.setWidth(width);
        anchors->setDesign(control, design);
    }
}

void ccBugReporter::HideFeatureID()
{
    txtFeatureID()->setVisible(false);
    lblID()->setVisible(false);
    // With the ID hidden, the summary's design width goes from 341 to the e-mail field's 407. That
    // takes it from x 96 to 503, the right edge where the ID field ended.
    SetControlWidth(txtNameOfFeature(), ControlWidth(txtEMail()));
}

// ---- texts

QString ccBugReporter::kLocal_BugReporterNeedsDetails()
{
    return LocalizedTexts::Text(QStringLiteral("ccBugReporter.kLocal_BugReporterNeedsDetails"));
}

QString ccBugReporter::kLocal_BugReporterNeedsEMail()
{
    return LocalizedTexts::Text(QStringLiteral("ccBugReporter.kLocal_BugReporterNeedsEMail"));
}

QString ccBugReporter::kLocal_BugReporterNeedsUnique()
{
    return LocalizedTexts::Text(QStringLiteral("ccBugReporter.kLocal_BugReporterNeedsUnique"));
}

// ---- opening

void ccBugReporter::ConfigureControls()
{
    // Missing entries in the user info leave the field empty.
    const QStringList user = GlobalMethods::GetUserInfo();
    txtName()->setText(user.value(0));
    txtEMail()->setText(user.value(1));
    // Outside crash mode, filling in the name and e-mail is all there is to do.
    if (!FromCrash)
        return;
    lblBigBoldInfo()->setText(QStringLiteral("This program has become unstable and must be closed."));
    btnCloseQuitLeft()->setVisible(true);
    btnCloseQuitLeft()->setText(QStringLiteral("Quit Now"));
    // The "Quit Now" text needs a wider button: 95 design units instead of 80.
    SetControlWidth(btnCloseQuitLeft(), 95);
    // "^0" is replaced by the product name with its major version.
    window()->setWindowTitle(GlobalLocalization::LocalizeQVR(QStringLiteral("^0 has crashed!"),
                                                             CorePreferences::ProductNameWithMajorVersion));
    btnCloseDone()->setText(QStringLiteral("Quit"));
    btnSaveReport()->setVisible(true);
}

// ---- submitting

void ccBugReporter::btnSubmitReport_Action()
{
    // E-mail and details are required only outside crash mode. trimmed() means whitespace alone
    // counts as empty.
    if (!FromCrash) {
        if (txtEMail()->text().trimmed().isEmpty()) {
            showMessage(kLocal_BugReporterNeedsEMail());
            return;
        }
        if (txtReproducing()->toPlainText().trimmed().isEmpty()) {
            showMessage(kLocal_BugReporterNeedsDetails());
            return;
        }
    }
    // A report for a bug that was already submitted is refused in both modes.
    if (chkAlreadySubmitted()->isChecked()) {
        showMessage(kLocal_BugReporterNeedsUnique());
        return;
    }
    m_isReporting = true;
    panMain()->setCurrentIndex(1);
    // Replacing an earlier worker destroys it, and its destructor stops it and waits for it.
    m_thread = std::make_unique<ThreadSystemReport>();
    m_thread->ObtainProfile = chkIncludeProfile()->isChecked();
    // The widgets are counted here on the main thread, because the worker may not call
    // allWidgets().
    m_thread->ObjectCount = qint32(QApplication::allWidgets().size());
    m_thread->start();
    m_tmrThreadCheckFinished->start();
}

void ccBugReporter::tmrThreadCheckFinished_Action()
{
    if (!m_thread)
        return;
    // Each suspension is handled once across timer ticks, by setting SuspendReasonFinished before
    // the worker resumes. The form repaints itself first only when SuspendReason is -1.
    switch (m_thread->State()) {
    case ThreadQVR::Suspended:
        if (!m_thread->SuspendReasonFinished) {
            if (m_thread->SuspendReason == -1)
                repaint();
            m_thread->SuspendReasonFinished = true;
            m_thread->Resume();
        }
        break;
    case ThreadQVR::NotRunning:
        // The timer stops before any rethrow, so a failure cannot fire this branch again on the
        // next tick.
        m_tmrThreadCheckFinished->stop();
        // What failed on the worker goes on to the application's handling
        // of exceptions that nothing caught.
        if (const std::exception_ptr failure = m_thread->RunException())
            std::rethrow_exception(failure);
        // The preview is shown only when the worker ended without an exception.
        showPreview();
        break;
    default:
        break;
    }
}

ccBugReporter::Fields ccBugReporter::ReportFields() const
{
    const QString message = txtReproducing()->toPlainText();
    // Without a worker the profile field is sent empty. An empty message is replaced by
    // kNoMessage.
    Fields fields{
        {QStringLiteral("systemprofile"), m_thread ? m_thread->SystemProfileResult : QString()},
        {QStringLiteral("appname"), CorePreferences::ProductNameWithMajorVersion},
        {QStringLiteral("appversion"), QCoreApplication::applicationVersion()},
        {QStringLiteral("sysversion"),
         SystemInformation::OSName() + QLatin1Char(' ') + SystemInformation::OSVersionString()},
        {QStringLiteral("name"), txtName()->text()},
        {QStringLiteral("email"), txtEMail()->text()},
        {QStringLiteral("reporttype"), QStringLiteral("bugreport")},
        {QStringLiteral("crashlog"), TheCrashLog},
        {QStringLiteral("featurebroken"), txtNameOfFeature()->text()},
        {QStringLiteral("featurebrokenid"), txtFeatureID()->text()},
        {QStringLiteral("message"), message.isEmpty() ? kNoMessage : message},
    };
    const QString preferences = CFPreferences::domainFile(CorePreferences::ApplicationId);
    // The preferences file is attached only when its content can be read, as a "filedata" field
    // followed by "filename".
    if (const std::optional<QByteArray> content = PreferencesAttachment::Content(preferences)) {
        fields.append({QStringLiteral("filedata"), PreferencesAttachment::Base64Lines(*content)});
        fields.append({QStringLiteral("filename"), QFileInfo(preferences).fileName()});
    }
    return fields;
}

void ccBugReporter::showPreview()
{
    const Fields fields = ReportFields();
    // The preview belongs to the window and deletes itself when closed. The fields are captured by
    // value, so the post sends exactly what the preview showed.
    auto *preview = new ReportPreview(fields, window());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::accepted, this, [this, fields] { post(fields); });
    connect(preview, &QDialog::rejected, this, &ccBugReporter::backToForm);
    // open() shows the dialog without blocking, so previewShown is emitted while it is up.
    preview->open();
    emit previewShown();
}

void ccBugReporter::post(const Fields &fields)
{
    // A preview accepted after the form closed posts nothing, because the socket has already been
    // closed.
    if (m_closed)
        return;
    m_sktReport->SetFormData(fields);
    m_sktReport->Post(ServerAddress::BaseURL() + kReportPath);
}

void ccBugReporter::backToForm()
{
    m_isReporting = false;
    panMain()->setCurrentIndex(0);
}

void ccBugReporter::sktReport_PageReceived(const QString &content)
{
    m_isReporting = false;
    const QRegularExpressionMatch first = successToken().match(content);
    if (!first.hasMatch()) {
        panMain()->setCurrentIndex(0);
        // A reply of 4001 characters shows its first 4000 followed by "…"; one of 4000 or fewer is
        // shown whole.
        const bool cut = content.size() > kShownReplyCharacters;
        showMessage(kFailed + QStringLiteral("\n\n") + content.left(kShownReplyCharacters) +
                    (cut ? QStringLiteral("\u2026") : QString()));
        return;
    }
    // The ticket link is the trimmed text between the first "success" and the next one, or the end
    // of the reply. For example, "ok success abc success" gives "abc".
    const QRegularExpressionMatch next = successToken().match(content, first.capturedEnd());
    const qsizetype end = next.hasMatch() ? next.capturedStart() : content.size();
    m_supportTicketLink = content.mid(first.capturedEnd(), end - first.capturedEnd()).trimmed();
    panMain()->setCurrentIndex(2);
}

void ccBugReporter::sktReport_Error(qint32 code)
{
    // The form is back on page 0 before the message appears.
    backToForm();
    showMessage(kFailed + QStringLiteral("\n\nError Code: ") + QString::number(code));
}

// ---- the other buttons

void ccBugReporter::btnSaveReport_Action()
{
    // "^0" is replaced by the product name with its major version and the version in parentheses,
    // and ".txt" is added.
    const QString name =
        GlobalLocalization::LocalizeQVR(QStringLiteral("Crash log for ^0"),
                                        CorePreferences::ProductNameWithMajorVersion + QStringLiteral(" (") +
                                            QCoreApplication::applicationVersion() + QLatin1Char(')')) +
        QStringLiteral(".txt");
    FolderItem file = FolderItemExtension::GetSaveFileQVR(QString(), QString(), name, FolderItem());
    // A null item means the save dialog was cancelled.
    if (file.isNull())
        return;
    // The short profile is used here, so the system profiler never runs on the main thread. A
    // blank line separates the profile from the crash log.
    const QString text = BugReporter::GetSystemProfile(false) + QStringLiteral("\n\n") + TheCrashLog;
    FolderItemExtension::SaveInfoToFileQVR(file, EncodedText::utf8(text), true);
}

void ccBugReporter::btnViewTicket_Action()
{
    // This opens whatever text followed "success" in the reply.
    UrlOpener::Open(QUrl(m_supportTicketLink));
}

void ccBugReporter::btnCloseQuitLeft_Action()
{
    window()->close();
}

void ccBugReporter::btnCloseDone_Action()
{
    window()->close();
}

void ccBugReporter::Event_Close()
{
    // Closing happens only once. After it, post refuses to send and the poll timer is stopped.
    if (m_closed)
        return;
    m_closed = true;
    m_tmrThreadCheckFinished->stop();
    // The worker is killed, then destroyed, and its destructor also calls StopAndWait. The socket
    // is closed last.
    if (m_thread)
        m_thread->KillQVR();
    m_thread.reset();
    m_sktReport->CloseQVR();
}
