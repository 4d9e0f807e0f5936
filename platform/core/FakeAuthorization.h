#pragma once

#include "platform/core/DirectAuthorization.h"

#include <QList>

// A scripted back-end for tests: the password dialog grants, cancels or
// refuses as the script says, the start of the tool can be refused, and
// every dialog, right and execution is recorded. A granted start runs the
// real tool as the direct back-end does.
class FakeAuthorization : public DirectAuthorization
{
public:
    struct Script
    {
        bool available = true;
        bool canCreate = true;         // newAuthorization() succeeds
        qint32 dialogAnswer = Success; // what simpleAuthorize() ends with
        bool reuseGranted = true;      // authorize() of a right on a rebuilt form
        qint32 startStatus = Success;  // anything else refuses execute()
        int dialogs = 0;               // simpleAuthorize() calls
        QStringList rights;            // rights asked through authorize()
        QList<QStringList> executions; // each started tool, then its arguments
    };

    explicit FakeAuthorization(std::shared_ptr<Script> script);
    // A factory of objects that all follow and record into one script.
    static Factory factory(const std::shared_ptr<Script> &script);

    bool available() const override { return m_script->available; }
    bool newAuthorization() override;
    void authorize(const QString &right, quint32 flags) override;
    void simpleAuthorize() override;

protected:
    std::optional<QStringList> commandLine(const QString &tool, const QStringList &arguments) const override;
    qint32 refusedStartStatus() const override { return m_script->startStatus; }

private:
    std::shared_ptr<Script> m_script;
};
