/*
 * Registers itself as the debug-log observer and as the user-message presenter when made, and
 * clears both when destroyed so nothing calls into a dead object; logged reports whether any
 * recorded line contains the given text.
 */
#pragma once

#include "common/core/DebugLog.h"
#include "common/core/UserMessages.h"

#include <QStringList>

// While it lives: every debug-log line and every message shown to the user.
class Recorders : public UserMessages::Presenter
{
public:
    Recorders()
    {
        DebugLog::setObserver([this](const QString &line) { log.append(line); });
        UserMessages::setPresenter(this);
    }
    ~Recorders() override
    {
        UserMessages::setPresenter(nullptr);
        DebugLog::setObserver(nullptr);
    }

    void showPlain(const QString &text) override { shown.append(text); }
    void showMessage(const QString &header, const QString &description) override
    {
        // A two-part message is kept as one string, e.g. header "Title" and description "Body"
        // become "Title\n\nBody".
        shown.append(header + QLatin1String("\n\n") + description);
    }

    bool logged(const QString &part) const { return !log.filter(part).isEmpty(); }

    QStringList log;
    QStringList shown;
};
