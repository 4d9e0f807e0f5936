#pragma once

#include "kit/window/ContainerQVR.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class BusyWheel;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class ReportSocket;
class TextAreaUndo;
class TextFieldUndo;
class ThreadSystemReport;

// The bug-report form that both report windows hold: page 0 the form, page 1
// "Submitting report..." while the system report is gathered and posted,
// page 2 the thank-you page with the ticket link.
//
// Submit checks the entries, gathers the system report on a worker thread,
// then shows every field it will post in a preview; only "Send Report"
// posts. The server's reply counts as success only when it holds the word
// "success"; the ticket address follows it.
class ccBugReporter : public ContainerQVR
{
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;

    explicit ccBugReporter(QWidget *parent = nullptr);
    // Stops what a submission still runs, as closing does.
    ~ccBugReporter() override;

    // Set by the opener before ConfigureControls.
    bool FromCrash = false;
    QString TheCrashLog;

    // Fills in the user's name and e-mail address, and in crash mode puts
    // up the crash texts, the Quit captions and Save Report.
    void ConfigureControls();

    // The controls, by their names.
    QStackedWidget *panMain() const;
    QLabel *lblBigBoldInfo() const;
    QLabel *lblShortHelp() const;
    QLabel *lblID() const;
    TextFieldUndo *txtName() const;
    TextFieldUndo *txtEMail() const;
    TextAreaUndo *txtReproducing() const;
    TextFieldUndo *txtNameOfFeature() const;
    TextFieldUndo *txtFeatureID() const;
    QPushButton *btnSubmitReport() const;
    QCheckBox *chkAlreadySubmitted() const;
    QCheckBox *chkIncludeProfile() const;
    BusyWheel *arwBusy() const;
    QPushButton *btnCloseQuitLeft() const;
    QPushButton *btnCloseDone() const;
    QPushButton *btnSaveReport() const;
    QPushButton *btnViewTicket() const;
    QTimer *tmrThreadCheckFinished() const { return m_tmrThreadCheckFinished; }
    ThreadSystemReport *xSystemProfilerThread() const { return m_thread.get(); }

    // A control's width in the form's design, and a new one for it.
    qint32 ControlWidth(const QWidget *control) const;
    void SetControlWidth(QWidget *control, qint32 width);

    // Hides the feature ID field and its label; the summary field takes
    // their room, as wide as the e-mail field.
    void HideFeatureID();

    bool IsReporting() const { return m_isReporting; }
    QString SupportTicketLink() const { return m_supportTicketLink; }

    // The fields of the report in the order they are posted, read from the
    // controls and the finished worker at this moment.
    Fields ReportFields() const;

    // The messages of the entry checks: a bold header, a blank line, the
    // description.
    static QString kLocal_BugReporterNeedsDetails();
    static QString kLocal_BugReporterNeedsEMail();
    static QString kLocal_BugReporterNeedsUnique();

    // The form's window has closed: the timer, the worker (with the system
    // profiler it runs) and the socket stop; nothing of the report in flight
    // is handled any more.
    void Event_Close();

public slots:
    void btnSubmitReport_Action();
    void tmrThreadCheckFinished_Action();
    void btnSaveReport_Action();
    void btnViewTicket_Action();
    void btnCloseQuitLeft_Action();
    void btnCloseDone_Action();

signals:
    // The preview of the fields about to be posted is open.
    void previewShown();

private:
    void buildControls();
    void connectControls();
    void sktReport_PageReceived(const QString &content);
    void sktReport_Error(qint32 code);
    void showPreview();
    void post(const Fields &fields);
    void backToForm();

    bool m_isReporting = false;
    bool m_closed = false;
    std::unique_ptr<ThreadSystemReport> m_thread;
    QString m_supportTicketLink;
    ReportSocket *m_sktReport;
    QTimer *m_tmrThreadCheckFinished;
};
