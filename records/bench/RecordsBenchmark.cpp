// Loads a generated directory of 10,000 users, 10,000 groups and 1,000 share
// points and reports, per node, the time of the dscl -readall run, of the
// loader's own work on its output and of a raw libplist parse of the same
// output, also with a CR LF pasted into one value of one record and of every
// record, and that work's parts, parse and build, timed within one load with
// the cost of that timing apart; the longest time the event loop went without
// a turn during a whole load; and the time of 10,000 account name lookups in
// the store.
#include "platform/core/AccountNames.h"
#include "platform/core/PlistValue.h"
#include "records/DirectoryLoadWatch.h"
#include "records/DirectoryLoader.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "records/bench/BenchClock.h"
#include "records/bench/GeneratedStore.h"
#include "records/bench/TimedSink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>
#include <plist/plist.h>

using namespace BenchClock;
using namespace GeneratedStore;

namespace {

constexpr int kRounds = 7; // the times are the best of this many runs
// The cost of timing a call: the best of this many rounds of this many calls.
constexpr int kCostCalls = 100000;
constexpr int kCostRounds = 5;

// Nanoseconds of the clock the benchmark's loads are timed with.
class MonotonicClock
{
public:
    MonotonicClock() { m_timer.start(); }
    qint64 operator()() const { return m_timer.nsecsElapsed(); }

private:
    QElapsedTimer m_timer;
};

// Times the parse of a load within it: the loader's parse of the output
// through a sink that times every call into the loader's sink, with what
// that timing costs taken out.
class ParseWatch : public DirectoryLoadWatch
{
public:
    explicit ParseWatch(TimingCost cost) : m_cost(cost) {}

    bool parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink) override
    {
        TimedSink timedSink(sink, m_clock, m_cost);
        const bool parsed = DirectoryLoadWatch::parse(output, node, timedSink);
        m_parts = timedSink.finish();
        return parsed;
    }

    TimedParse parts() const { return m_parts; }

private:
    MonotonicClock m_clock;
    TimingCost m_cost;
    TimedParse m_parts;
};

struct Node
{
    const char *name;
    QString path;
    int records;
    std::function<bool(qint32, const QByteArray &)> loadOutput; // the loader's own work
    std::function<bool()> load;                                 // the whole load
};

// The output with a CR LF at the end of the first value of the middle
// record, or of every record.
QByteArray withLineEnds(const QByteArray &output, bool everyRecord)
{
    QByteArray changed;
    changed.reserve(output.size() + output.size() / 100);
    const qsizetype records = output.count("<dict>");
    qsizetype at = 0;
    for (qsizetype record = 0;; ++record) {
        const qsizetype dict = output.indexOf("<dict>", at);
        const qsizetype end = dict < 0 ? -1 : output.indexOf("</string>", dict);
        if (end < 0)
            break;
        if (everyRecord || record == records / 2) {
            changed.append(output.sliced(at, end - at)).append("\r\n");
            at = end;
        }
        changed.append(output.sliced(at, end + 9 - at));
        at = end + 9;
    }
    return changed.append(output.sliced(at));
}

// The parts of one load, in milliseconds: parse, the reading of the output
// (every value read as text); timing, what timing each call into its record
// sink cost; build, the rest of the load: the work of those calls and its
// steps around the parse (its thread, the release of the records it
// replaces). The cost of a call's timing is measured just before the load.
struct Split
{
    double whole = 1e12, parse = 0, timing = 0;
    TimingCost cost;
    double build() const { return whole - parse - timing; }
};

// One load timed in its parts.
Split split(const Node &node, const QByteArray &output, bool &ok)
{
    Split parts;
    parts.cost = TimedSink<MonotonicClock>::measureCost(MonotonicClock(), kCostCalls, kCostRounds);
    ParseWatch watch(parts.cost);
    DirectoryLoadWatch::set(&watch);
    parts.whole = timed([&] { ok = node.loadOutput(0, output) && ok; });
    DirectoryLoadWatch::set(nullptr);
    parts.parse = watch.parts().parser / 1e6;
    parts.timing = watch.parts().timing / 1e6;
    return parts;
}

// Times of one output: libplist's raw parse and the loader's own work, each
// the best of kRounds runs taken in turn, so that a busy machine slows them
// alike, and the load timed in its parts (a third run each round) that took
// least.
struct Times
{
    double raw = 1e12, own = 1e12;
    Split parts;
};

Times timesOf(const Node &node, const QByteArray &output, bool &ok)
{
    Times times;
    for (int round = 0; round < kRounds; ++round) {
        plist_t plist = nullptr;
        times.raw =
            std::min(times.raw, timed([&] { plist_from_xml(output.constData(), uint32_t(output.size()), &plist); }));
        ok = plist != nullptr && ok;
        plist_free(plist);
        times.own = std::min(times.own, timed([&] { ok = node.loadOutput(0, output) && ok; }));
        const Split parts = split(node, output, ok);
        if (parts.whole < times.parts.whole)
            times.parts = parts;
    }
    return times;
}

void printLoadAverage(const char *when)
{
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("\nLoad average %s the runs: %s", when, loadAverage.readLine().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useStore(argc, argv);

    QList<UserQVR> users;
    QList<GroupQVR> groups;
    QList<SharePointQVR> shares;
    const Node nodes[] = {
        {"Users", QStringLiteral("/Local/Default/Users"), kUsers,
         [&](qint32 s, const QByteArray &o) { return UserQVR::LoadUserArrayQVR(users, s, o); },
         [&] { return UserQVR::LoadUserArrayQVR(users); }},
        {"Groups", QStringLiteral("/Local/Default/Groups"), kGroups,
         [&](qint32 s, const QByteArray &o) { return GroupQVR::LoadGroupArrayQVR(groups, s, o); },
         [&] { return GroupQVR::LoadGroupArrayQVR(groups); }},
        {"SharePoints", QStringLiteral("/Local/Default/SharePoints"), kShares,
         [&](qint32 s, const QByteArray &o) {
             shares.clear();
             return SharePointQVR::LoadShareArrayQVR(shares, s, o);
         },
         [&] {
             shares.clear();
             return SharePointQVR::LoadShareArrayQVR(shares);
         }},
    };

    printLoadAverage("before");
    std::printf("\n%-15s %8s %10s %9s %9s %8s %9s %9s %9s %9s %9s %11s\n", "node", "records", "dscl ms", "raw ms",
                "own ms", "own/raw", "gap ms", "parse ms", "build ms", "timing ms", "timed ms", "a call ns");
    bool ok = true;
    for (const Node &node : nodes) {
        QByteArray output;
        const double dscl = timed([&] { ok = DirectoryLoader::readNode(node.path, &output, false) == 0 && ok; });
        const double gap = longestGap([&] { ok = node.load() && ok; });
        const std::pair<const char *, QByteArray> cases[] = {
            {"", output}, {" CR1", withLineEnds(output, false)}, {" CR*", withLineEnds(output, true)}};
        for (const auto &[suffix, bytes] : cases) {
            const Times t = timesOf(node, bytes, ok);
            const QByteArray name = QByteArray(node.name) + suffix;
            const QByteArray dsclText = *suffix ? QByteArray() : QByteArray::number(dscl, 'f', 1);
            const QByteArray gapText = *suffix ? QByteArray() : QByteArray::number(gap, 'f', 1);
            const Split &parts = t.parts;
            std::printf("%-15s %8d %10s %9.1f %9.1f %8.2f %9s %9.1f %9.1f %9.1f %9.1f %5.1f+%-5.1f\n", name.constData(),
                        node.records, dsclText.constData(), t.raw, t.own, t.own / t.raw, gapText.constData(),
                        parts.parse, parts.build(), parts.timing, parts.whole, parts.cost.withinCallPs / 1e3,
                        parts.cost.aroundCallPs / 1e3);
        }
    }
    ok = ok && users.size() == kUsers && groups.size() == kGroups && shares.size() == kShares;

    // Owner and group names of folders, as the folder items and chown ask
    // for them: the first lookup of a node builds its index.
    double firstLookup = 0;
    bool namesOk = true;
    const double lookups = timed([&] {
        firstLookup = timed([&] { namesOk = AccountNames::userName(1000) == QLatin1String("user00000"); });
        for (int i = 0; i < kUsers; ++i) {
            uid_t id = 0;
            QString error;
            const QString name = AccountNames::userName(uid_t(1000 + i));
            namesOk = namesOk && AccountNames::userId(name, &id, &error) && id == uid_t(1000 + i);
        }
    });
    std::printf("\n%d user names by id and their ids by name: %.1f ms in all, %.1f ms of it the first lookup "
                "(the index)\n",
                kUsers, lookups, firstLookup);
    ok = ok && namesOk;
    printLoadAverage("after");
    std::printf("\nown = the loader's own work on the dscl output; raw = libplist's parse of the same output alone,\n"
                "its release not counted; gap = the longest the event loop waited for a turn during a whole load\n"
                "(dscl run included). dscl and gap: one run; raw and own: best of %d runs, raw, own and a timed\n"
                "load in turn. parse, build and timing: the parts of the timed load that took least (timed ms),\n"
                "measured within it: parse = the reading of the output (every value read as text), build = the\n"
                "calls into its record sink and the steps around the parse, timing = what timing each of those\n"
                "calls cost: a call ns = that of one call, within its clock reads + around them, measured just\n"
                "before the load on %d calls that do nothing, timed and untimed (best of %d), and taken out of\n"
                "each interval the timing measured at most as long as the interval. CR1: the output with a CR LF\n"
                "ending the first value of the middle record; CR*: of every record.\n",
                kRounds, kCostCalls, kCostRounds);
    if (!ok)
        std::printf("A load failed or gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
