// Loads a generated directory of 10,000 users, 10,000 groups and 1,000 share
// points and reports, per node, the time of the dscl -readall run, of the
// loader's own work on its output and of a raw libplist parse of the same
// output, also with a CR LF pasted into one value of one record and of every
// record, and that work's parts, parse and build, timed within one load; the
// longest time the event loop went without a turn during a whole load; and
// the time of 10,000 account name lookups in the store.
#include "platform/core/AccountNames.h"
#include "platform/core/PlistValue.h"
#include "records/DirectoryLoadWatch.h"
#include "records/DirectoryLoader.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "records/bench/BenchClock.h"
#include "records/bench/GeneratedStore.h"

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

// Passes every call on to the loader's sink, adding up the time of those that
// build the records.
class TimedSink : public DirectoryLoader::RecordSink
{
public:
    explicit TimedSink(RecordSink &sink) : m_sink(sink) { m_clock.start(); }

    qint64 buildingNs() const { return m_buildingNs; }

    void expect(qsizetype count) override
    {
        building([&] { m_sink.expect(count); });
    }
    void beginRecord() override
    {
        building([&] { m_sink.beginRecord(); });
    }
    qsizetype row(const QByteArray &lowerKey) const override
    {
        qsizetype found = -1;
        building([&] { found = m_sink.row(lowerKey); });
        return found;
    }
    void setField(qsizetype row, const QList<PlistValue> &values) override
    {
        building([&] { m_sink.setField(row, values); });
    }
    void setTexts(qsizetype row, const QStringList &printed, const QStringList &shown) override
    {
        building([&] { m_sink.setTexts(row, printed, shown); });
    }
    void addPrinted(const QString &key, const QStringList &texts) override
    {
        building([&] { m_sink.addPrinted(key, texts); });
    }
    bool takesPrinted() const override { return m_sink.takesPrinted(); }
    void addRecordText(QByteArrayView text) override
    {
        building([&] { m_sink.addRecordText(text); });
    }
    bool keepsRecordText() const override { return m_sink.keepsRecordText(); }
    void discard() override
    {
        building([&] { m_sink.discard(); });
    }

private:
    template <class Call> void building(const Call &call) const
    {
        const qint64 start = m_clock.nsecsElapsed();
        call();
        m_buildingNs += m_clock.nsecsElapsed() - start;
    }

    RecordSink &m_sink;
    QElapsedTimer m_clock;
    mutable qint64 m_buildingNs = 0;
};

// Times the parse of a load within it: the loader's parse of the output with
// the time its record sink took taken out.
class ParseWatch : public DirectoryLoadWatch
{
public:
    bool parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink) override
    {
        TimedSink timedSink(sink);
        QElapsedTimer clock;
        clock.start();
        const bool parsed = DirectoryLoadWatch::parse(output, node, timedSink);
        m_parseNs = clock.nsecsElapsed() - timedSink.buildingNs();
        return parsed;
    }

    qint64 parseNs() const { return m_parseNs; }

private:
    qint64 m_parseNs = 0;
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
// (every value read as text); build, the rest of the load: the calls into its
// record sink, each timed, and its steps around the parse (its thread, the
// release of the records it replaces).
struct Split
{
    double whole = 1e12, parse = 0;
    double build() const { return whole - parse; }
};

// One load timed in its parts.
Split split(const Node &node, const QByteArray &output, bool &ok)
{
    ParseWatch watch;
    DirectoryLoadWatch::set(&watch);
    Split parts;
    parts.whole = timed([&] { ok = node.loadOutput(0, output) && ok; });
    DirectoryLoadWatch::set(nullptr);
    parts.parse = watch.parseNs() / 1e6;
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

    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("Load average before the runs: %s", loadAverage.readLine().constData());
    std::printf("\n%-15s %8s %10s %10s %10s %8s %10s %10s %10s %10s\n", "node", "records", "dscl ms", "raw ms",
                "own ms", "own/raw", "gap ms", "parse ms", "build ms", "timed ms");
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
            std::printf("%-15s %8d %10s %10.1f %10.1f %8.2f %10s %10.1f %10.1f %10.1f\n", name.constData(),
                        node.records, dsclText.constData(), t.raw, t.own, t.own / t.raw, gapText.constData(),
                        t.parts.parse, t.parts.build(), t.parts.whole);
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
    std::printf("\nown = the loader's own work on the dscl output; raw = libplist's parse of the same output alone,\n"
                "its release not counted; gap = the longest the event loop waited for a turn during a whole load\n"
                "(dscl run included). dscl and gap: one run; raw and own: best of %d runs, raw, own and a timed\n"
                "load in turn. parse and build: the parts of the timed load that took least (timed ms), measured\n"
                "within it: parse = the reading of the output (every value read as text), build = the rest of\n"
                "that load (the calls into its record sink, each timed, and the steps around the parse); timing\n"
                "each call makes that load longer than own. CR1: the output with a CR LF ending the first value\n"
                "of the middle record; CR*: of every record.\n",
                kRounds);
    if (!ok)
        std::printf("A load failed or gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
