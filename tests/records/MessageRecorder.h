#pragma once

#include "common/core/UserMessages.h"

#include <QStringList>

// Keeps every message shown while it lives, in place of the dialogs.
class MessageRecorder : public UserMessages::Presenter
{
public:
    MessageRecorder() { UserMessages::setPresenter(this); }
    ~MessageRecorder() override { UserMessages::setPresenter(nullptr); }

    void showPlain(const QString &text) override { messages.append(text); }
    void showMessage(const QString &header, const QString &description) override
    {
        messages.append(header + QStringLiteral("\n\n") + description);
    }

    QStringList messages;
};
