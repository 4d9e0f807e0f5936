// Loads a generated directory of 10,000 users, 10,000 groups and 1,000 share
// points and reports, per node, the time of the dscl -readall run, of the
// loader's parsing and record building, and of a raw libplist parse of the
// same output, also with a CR LF pasted into one value of one record and of
// every record; the longest time the event loop went without a turn during a
// whole load; and the time of 10,000 account name lookups in the store.
#include "platform/core/AccountNames.h"
#include "platform/core/PlistValue.h"
#include "records/DirectoryLoader.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "records/bench/BenchClock.h"
#include "records/bench/GeneratedStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <plist/plist.h>

using namespace BenchClock;
using namespace GeneratedStore;

namespace {

constexpr int kRounds = 7; // the parse and load times are the best of this many runs

// Takes the records of a parse but none of their attributes: the parse
// alone.
class NoFields : public DirectoryLoader::RecordSink
{
public:
    void beginRecord() override {}
    qsizetype row(const QByteArray &) const override { return -1; }
    void setField(qsizetype, const QList<PlistValue> &) override {}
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

// Times of one output: libplist's raw parse, the loader's parse alone and
// its whole work, each the best of kRounds runs taken in turn, so that a
// busy machine slows them alike.
struct Times
{
    double raw = 1e12, parse = 1e12, own = 1e12;
};

Times timesOf(const Node &node, const QByteArray &output, bool &ok)
{
    const DirectoryNode parseOnly{node.path, QString(), {}, false};
    NoFields noFields;
    Times times;
    for (int round = 0; round < kRounds; ++round) {
        plist_t plist = nullptr;
        times.raw =
            std::min(times.raw, timed([&] { plist_from_xml(output.constData(), uint32_t(output.size()), &plist); }));
        ok = plist != nullptr && ok;
        plist_free(plist);
        times.own = std::min(times.own, timed([&] { ok = node.loadOutput(0, output) && ok; }));
        times.parse = std::min(times.parse,
                               timed([&] { ok = DirectoryLoader::parseRecords(output, parseOnly, noFields) && ok; }));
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
    std::printf("\n%-15s %8s %10s %10s %10s %10s %10s %8s %10s\n", "node", "records", "dscl ms", "raw ms", "parse ms",
                "build ms", "own ms", "own/raw", "gap ms");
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
            if (*suffix)
                std::printf("%-15s %8d %10s %10.1f %10.1f %10.1f %10.1f %8.2f %10s\n", name.constData(), node.records,
                            "", t.raw, t.parse, t.own - t.parse, t.own, t.own / t.raw, "");
            else
                std::printf("%-15s %8d %10.1f %10.1f %10.1f %10.1f %10.1f %8.2f %10.1f\n", name.constData(),
                            node.records, dscl, t.raw, t.parse, t.own - t.parse, t.own, t.own / t.raw, gap);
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
    std::printf("\nown = the loader's own work on the dscl output: parse (the reading of the output, every field\n"
                "passed over) + build (the records); raw = libplist's parse of the same output alone, its release\n"
                "not counted; gap = the longest the event loop waited for a turn during a whole load (dscl run\n"
                "included). dscl and gap: one run; the others: best of %d runs, raw, own and parse in turn.\n"
                "CR1: the output with a CR LF ending the first value of the middle record; CR*: of every record.\n",
                kRounds);
    if (!ok)
        std::printf("A load failed or gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
