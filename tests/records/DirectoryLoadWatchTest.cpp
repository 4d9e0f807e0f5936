#include "records/DirectoryLoadWatch.h"
#include "records/GroupQVR.h"
#include "tests/records/CannedOutput.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestPrinters.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// What a watch was told, each step with whether it ran on the thread that
// asked for the load.
class StepWatch : public DirectoryLoadWatch
{
public:
    void loadStarted() override { steps.append(step("started")); }
    void loadEnded() override { steps.append(step("ended")); }
    bool parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink) override
    {
        steps.append(step("parse"));
        return DirectoryLoadWatch::parse(output, node, sink);
    }

    QStringList steps;

private:
    QString step(const char *name) const
    {
        return QLatin1String(name) + (QThread::currentThread() == m_caller ? QString() : QStringLiteral(" aside"));
    }

    QThread *m_caller = QThread::currentThread();
};

struct WatchedLoad
{
    const char *what;
    qint32 status;
    QByteArray output;
    QStringList steps;
    qsizetype groups;
};

} // namespace

// The benchmarks take a load's parts within the load from its watch: the
// parse runs aside, between the load's start and end on the calling thread.
TEST(DirectoryLoadWatch, ALoadTellsItsWatchItsStartItsParseAsideAndItsEnd)
{
    Recorders recorder;
    const WatchedLoad loads[] = {
        {"two groups",
         0,
         CannedOutput::text({CannedOutput::record({{"dsAttrTypeStandard:RecordName", {"staff"}}}),
                             CannedOutput::record({{"dsAttrTypeStandard:RecordName", {"admin"}}})}),
         {"started", "parse aside", "ended"},
         2},
        {"a failed tool", 56, QByteArray("E"), {"started", "ended"}, 0},
    };
    for (const WatchedLoad &load : loads) {
        StepWatch watch;
        DirectoryLoadWatch::set(&watch);
        QList<GroupQVR> groups;
        GroupQVR::LoadGroupArrayQVR(groups, load.status, load.output);
        DirectoryLoadWatch::set(nullptr);
        EXPECT_EQ(watch.steps, load.steps) << load.what;
        EXPECT_EQ(groups.size(), load.groups) << load.what;
    }
}
