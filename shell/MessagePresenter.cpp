/*
 * Routes the lower layers' messages to an installed sink, or else to a modal window, on the main
 * thread.
 */
#include "shell/MessagePresenter.h"

#include "kit/window/KeptCloseRequests.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/MainThread.h"

#include <QMessageBox>

void MessagePresenter::showPlain(const QString &text)
{
    // The lambda captures text by reference, which holds because Run returns only after the work
    // has run.
    MainThread::Run([&] {
        if (const CoreApplication::MessageSink sink = CoreApplication::CurrentMessageSink()) {
            sink(text, QString());
            return;
        }
        // Lives for the alert's whole modal loop, until exec returns.
        const KeptCloseRequests keptWhileShown;
        QMessageBox alert;
        alert.setTextFormat(Qt::PlainText);
        alert.setText(text);
        alert.setStandardButtons(QMessageBox::Ok);
        alert.exec();
    });
}

void MessagePresenter::showMessage(const QString &header, const QString &description)
{
    // Joined by an empty line so that MsgBoxQVR splits the text back into the same header and
    // description; an empty description leaves the text all header.
    const QString text = description.isEmpty() ? header : header + QLatin1String("\n\n") + description;
    CoreApplication::MsgBoxQVR(text, false, true, false, nullptr);
}
