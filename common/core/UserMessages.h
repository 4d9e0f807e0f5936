#pragma once

#include <QString>

// How the lower layers show a message to the user. The application shell
// installs the presenter that opens the real dialogs; until one is installed
// (the helper tool, the stand-in tools, tests that record) each message is
// written to standard error. Messages always reach the presenter on the
// application's main thread: one sent from a worker thread is queued there,
// and the worker goes on without waiting.
namespace UserMessages {

class Presenter
{
public:
    virtual ~Presenter() = default;
    // The framework's plain modal message box: one text, an OK button.
    virtual void showPlain(const QString &text) = 0;
    // The message-box service: a bold header, a description below, OK.
    virtual void showMessage(const QString &header, const QString &description) = 0;
};

// The presenter stays owned by the caller; nullptr restores the default.
void setPresenter(Presenter *presenter);

void ShowPlain(const QString &text);
void ShowMessage(const QString &header, const QString &description);

} // namespace UserMessages
