// Loads a generated directory of 10,000 users, 10,000 groups and 1,000 share
// points and reports, per node, the time of the dscl -readall run, of the
// loader's parsing and record building, and of a raw libplist parse of the
// same output; the longest time the event loop went without a turn during a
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
    std::printf("\n%-12s %8s %10s %10s %10s %10s %10s %8s %10s\n", "node", "records", "dscl ms", "raw ms", "parse ms",
                "build ms", "own ms", "own/raw", "gap ms");
    bool ok = true;
    for (const Node &node : nodes) {
        QByteArray output;
        const double dscl = timed([&] { ok = DirectoryLoader::readNode(node.path, &output, false) == 0 && ok; });
        const DirectoryNode parseOnly{node.path, QString(), {}, false};
        NoFields noFields;
        // The three in turn, so that a busy machine slows them alike.
        double raw = 1e12, parse = 1e12, own = 1e12;
        for (int round = 0; round < kRounds; ++round) {
            plist_t plist = nullptr;
            raw = std::min(raw, timed([&] { plist_from_xml(output.constData(), uint32_t(output.size()), &plist); }));
            ok = plist != nullptr && ok;
            plist_free(plist);
            own = std::min(own, timed([&] { ok = node.loadOutput(0, output) && ok; }));
            parse =
                std::min(parse, timed([&] { ok = DirectoryLoader::parseRecords(output, parseOnly, noFields) && ok; }));
        }
        const double gap = longestGap([&] { ok = node.load() && ok; });
        std::printf("%-12s %8d %10.1f %10.1f %10.1f %10.1f %10.1f %8.2f %10.1f\n", node.name, node.records, dscl, raw,
                    parse, own - parse, own, own / raw, gap);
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
                "included). dscl and gap: one run; the others: best of %d runs, raw, own and parse in turn.\n",
                kRounds);
    if (!ok)
        std::printf("A load failed or gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
