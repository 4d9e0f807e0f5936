#pragma once

#include "common/core/UserMessages.h"

// The presenter of the lower layers' messages: a message is shown by the
// message-box service as a modal message window, a plain text as the
// framework's plain alert (plain text, one OK button). Both may be called
// from any thread; they show on the main thread and return when dismissed.
// While a message sink is installed both go to it (a plain text as the
// header, with an empty description).
class MessagePresenter : public UserMessages::Presenter
{
public:
    void showPlain(const QString &text) override;
    void showMessage(const QString &header, const QString &description) override;
};
