// Loads the generated store of 10,000 users and 10,000 groups into the users
// pane of the main window (offscreen) and reports, in one run: the longest
// time the event loop went without a turn while the pane loaded and while
// its list scrolled page by page to its end; the pane's own work (the main
// thread's processor time in the load less that in its two loader calls)
// against the loaders' own work (their parse of the dscl output), both timed
// within the same load; the heap in use per loaded record; and the longest
// gaps of the groups pane loading the same store and showing a group of 8
// entries.
#include "app/windows/wndMain.h"
#include "common/prefs/CorePreferences.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/user_editor/ccUserDetails.h"
#include "records/DirectoryLoadWatch.h"
#include "records/bench/BenchClock.h"
#include "records/bench/GeneratedStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

using namespace BenchClock;
using namespace GeneratedStore;

namespace {

constexpr int kRounds = 3; // the work ratio is judged on the load of these in which the pane's work was least
constexpr double kGapTarget = 50;

double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// The longest gap while the list scrolls a page at a time to its end, each
// page painted.
double scrollGap(SidebarListbox *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    double longest = 0;
    while (bar->value() < bar->maximum()) {
        longest = std::max(longest, timed([&] {
                               bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                               list->viewport()->repaint();
                           }));
        QApplication::processEvents();
    }
    return longest;
}

// One load of the pane timed in its parts, in milliseconds.
struct PaneLoad
{
    double wall = 0;
    double mainThread = 0;  // processor time of the whole load
    double loaderCalls = 0; // the part of it in the loader calls
    double loadersThread = 0, loadersWall = 0;
    int parses = 0;

    double paneWork() const { return mainThread - loaderCalls; }
};

// Times the loader calls of a pane load within it: the main thread's
// processor time from the start to the end of each call, and the parse of
// each output on the loader's thread (processor time and wall clock).
class LoaderWatch : public DirectoryLoadWatch
{
public:
    explicit LoaderWatch(PaneLoad &load) : m_load(load) {}

    void loadStarted() override { m_callStarted = threadTime(); }
    void loadEnded() override { m_load.loaderCalls += threadTime() - m_callStarted; }
    bool parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink) override
    {
        const double started = threadTime();
        QElapsedTimer clock;
        clock.start();
        const bool parsed = DirectoryLoadWatch::parse(output, node, sink);
        m_load.loadersWall += clock.nsecsElapsed() / 1e6;
        m_load.loadersThread += threadTime() - started;
        ++m_load.parses;
        return parsed;
    }

private:
    PaneLoad &m_load;
    double m_callStarted = 0;
};

PaneLoad timePaneLoad(ccUsers *pane)
{
    PaneLoad load;
    LoaderWatch watch(load);
    DirectoryLoadWatch::set(&watch);
    load.wall = timed([&] {
        const double started = threadTime();
        pane->LoadUserList(QString());
        load.mainThread = threadTime() - started;
    });
    DirectoryLoadWatch::set(nullptr);
    return load;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// Each load's work, and the target judged on the load in which the pane's
// own work was least, if both its loaders were seen parsing.
void printWorkRatio(const QList<PaneLoad> &loads)
{
    std::printf("  work of each load, ms:  %10s %12s %14s %11s %14s %11s %14s\n", "load", "main thread", "loader calls",
                "pane's own", "loaders' own", "(wall)", "pane / loaders");
    const PaneLoad *least = nullptr;
    for (const PaneLoad &load : loads) {
        std::printf("  %22s %10.1f %12.1f %14.1f %11.1f %14.1f %11.1f %14.2f\n", "", load.wall, load.mainThread,
                    load.loaderCalls, load.paneWork(), load.loadersThread, load.loadersWall,
                    load.paneWork() / load.loadersThread);
        if (load.parses == 2 && (!least || load.paneWork() < least->paneWork()))
            least = &load;
    }
    if (!least) {
        std::printf("  pane / loaders: not judged (no load had both its loaders parse)\n");
        return;
    }
    const double ratio = least->paneWork() / least->loadersThread;
    std::printf("  pane / loaders = %.2f in the load with the least own work of the pane (target <= 0.5: %s)\n", ratio,
                verdict(ratio <= 0.5));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useStore(argc, argv);
    CorePreferences::Load();

    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("Load average before the runs: %s", loadAverage.readLine().constData());

    wndMain window;
    window.resize(700, 485);
    window.show();
    QApplication::processEvents();
    ccUsers *users = window.ccUserSettings1();
    QApplication::processEvents();
    users->LoadUserList(QString()); // warm up
    users->xUsers.clear();
    users->xGroups.clear();
    users->lstUsers()->DeleteAllRows();
    users->myUserDetails()->popPrimaryGroup()->clear();
    users->myUserDetails()->cmbSMBRID()->clear();
    QApplication::processEvents();

    const double heapBefore = heapInUse();
    const double switchGap = longestGap([&] { window.ChangeTitle(1, false, true); });
    const double reloadGap = longestGap([&] { users->LoadUserList(QString()); });
    const double loadGap = std::max(switchGap, reloadGap);
    const double heapAfter = heapInUse();
    const int records = int(users->xUsers.size() + users->xGroups.size());
    const double kibPerRecord = (heapAfter - heapBefore) / 1024 / std::max(records, 1);
    QApplication::processEvents();
    const double scroll = scrollGap(users->lstUsers());

    QList<PaneLoad> loads;
    for (int round = 0; round < kRounds; ++round)
        loads.append(timePaneLoad(users));

    ccGroups *groups = window.ccGroupSettings1();
    const double groupSwitchGap = longestGap([&] { window.ChangeTitle(2, false, true); });
    const double groupReloadGap = longestGap([&] { groups->LoadGroupList(QString()); });
    const double groupLoadGap = std::max(groupSwitchGap, groupReloadGap);
    SidebarListbox *groupList = groups->lstGroups();
    const double groupShowGap = longestGap([&] { groupList->SetListIndex(groupList->ListCount() / 2); });

    std::printf("\nUsers pane: %d users, %d groups, %d rows\n", int(users->xUsers.size()), int(users->xGroups.size()),
                int(users->lstUsers()->ListCount()));
    std::printf("  longest gap, load:           %8.1f ms  (target <= %.0f: %s; page switch %.1f, reload %.1f)\n",
                loadGap, kGapTarget, verdict(loadGap <= kGapTarget), switchGap, reloadGap);
    std::printf("  longest gap, page scrolling: %8.1f ms  (target <= %.0f: %s)\n", scroll, kGapTarget,
                verdict(scroll <= kGapTarget));
    printWorkRatio(loads);
    std::printf("  heap in use: %.0f KiB for %d records = %.2f KiB a record (target <= 4: %s)\n",
                (heapAfter - heapBefore) / 1024, records, kibPerRecord, verdict(kibPerRecord <= 4));
    std::printf("\nGroups pane: %d groups\n", int(groupList->ListCount()));
    std::printf("  longest gap, load:           %8.1f ms  (target <= %.0f: %s; page switch %.1f, reload %.1f)\n",
                groupLoadGap, kGapTarget, verdict(groupLoadGap <= kGapTarget), groupSwitchGap, groupReloadGap);
    std::printf("  longest gap, showing a group:%8.1f ms  (target <= %.0f: %s)\n", groupShowGap, kGapTarget,
                verdict(groupShowGap <= kGapTarget));
    std::printf("\ngap = the longest the event loop waited for a turn (dscl runs included). Work: measured within\n"
                "each load: the pane's own work = the main thread's processor time in the load less that in its\n"
                "two loader calls; the loaders' own work = the processor time of their threads parsing the dscl\n"
                "output into records (wall clock in brackets).\n");
    const bool ok = users->xUsers.size() == kUsers && users->xGroups.size() == kGroups;
    if (!ok)
        std::printf("A load gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
