// Loads the generated store of 10,000 users and 10,000 groups into the users
// pane of the main window (offscreen) and reports, in one run: the longest
// time the event loop went without a turn while the pane loaded and while
// its list scrolled page by page to its end; the pane's own work (the main
// thread's processor time in the load less that in its two loader calls
// alone) against the loaders' own work on the same dscl output; the heap in
// use per loaded record; and the longest gaps of the
// groups pane loading the same store and showing a group of 8 entries.
#include "app/windows/wndMain.h"
#include "common/prefs/CorePreferences.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/user_editor/ccUserDetails.h"
#include "records/DirectoryLoader.h"
#include "records/bench/BenchClock.h"
#include "records/bench/GeneratedStore.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>

using namespace BenchClock;
using namespace GeneratedStore;

namespace {

constexpr int kRounds = 3; // the work ratio takes the best of this many runs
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

// The loaders' own work on the dscl output of both nodes, best of the rounds.
double loadersOwnWork()
{
    QByteArray users, groups;
    DirectoryLoader::readNode(QStringLiteral("/Local/Default/Users"), &users, false);
    DirectoryLoader::readNode(QStringLiteral("/Local/Default/Groups"), &groups, false);
    double best = 1e12;
    for (int round = 0; round < kRounds; ++round) {
        QList<UserQVR> userRecords;
        QList<GroupQVR> groupRecords;
        best = std::min(best, timed([&] {
                            UserQVR::LoadUserArrayQVR(userRecords, 0, users);
                            GroupQVR::LoadGroupArrayQVR(groupRecords, 0, groups);
                        }));
    }
    return best;
}

// The main thread's processor time of one run, in milliseconds: the work
// done on it, without the time it waited (for dscl, for the loaders'
// thread) or was kept off the processor by other programs.
double mainThreadTime(const std::function<void()> &work)
{
    const auto now = [] {
        timespec clock{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &clock);
        return clock.tv_sec * 1e3 + clock.tv_nsec / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

// A run's wall-clock time and its main thread's processor time.
struct Cost
{
    double wall = 1e12;
    double mainThread = 1e12;

    void keepBest(const std::function<void()> &work)
    {
        double thread = 0;
        wall = std::min(wall, timed([&] { thread = mainThreadTime(work); }));
        mainThread = std::min(mainThread, thread);
    }
};

// The pane's whole load and the two loader calls alone, best of the rounds.
std::pair<Cost, Cost> paneAndLoaders(ccUsers *pane)
{
    Cost whole, loaders;
    for (int round = 0; round < kRounds; ++round) {
        whole.keepBest([&] { pane->LoadUserList(QString()); });
        QList<UserQVR> users;
        QList<GroupQVR> groups;
        loaders.keepBest([&] {
            UserQVR::LoadUserArrayQVR(users);
            GroupQVR::LoadGroupArrayQVR(groups);
        });
    }
    return {whole, loaders};
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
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

    const auto [whole, loaders] = paneAndLoaders(users);
    const double own = loadersOwnWork();
    // The pane's own work is all the main thread does in its load but for
    // what it does in the loader calls alone. The difference of the two
    // wall-clock times is shown too; it is dominated by the dscl runs' spread.
    const double paneWork = whole.mainThread - loaders.mainThread;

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
    std::printf("  whole load %.1f ms, its two loader calls %.1f ms (wall clock; difference %.1f ms)\n", whole.wall,
                loaders.wall, whole.wall - loaders.wall);
    std::printf("  main thread's work: whole load %.1f ms, loader calls %.1f ms, pane's own work %.1f ms\n",
                whole.mainThread, loaders.mainThread, paneWork);
    std::printf("  loaders' own work on the same output: %.1f ms; pane / loaders = %.2f (target <= 0.5: %s)\n", own,
                paneWork / own, verdict(paneWork / own <= 0.5));
    std::printf("  heap in use: %.0f KiB for %d records = %.2f KiB a record (target <= 4: %s)\n",
                (heapAfter - heapBefore) / 1024, records, kibPerRecord, verdict(kibPerRecord <= 4));
    std::printf("\nGroups pane: %d groups\n", int(groupList->ListCount()));
    std::printf("  longest gap, load:           %8.1f ms  (target <= %.0f: %s; page switch %.1f, reload %.1f)\n",
                groupLoadGap, kGapTarget, verdict(groupLoadGap <= kGapTarget), groupSwitchGap, groupReloadGap);
    std::printf("  longest gap, showing a group:%8.1f ms  (target <= %.0f: %s)\n", groupShowGap, kGapTarget,
                verdict(groupShowGap <= kGapTarget));
    std::printf("\ngap = the longest the event loop waited for a turn (dscl runs included); whole load and\n"
                "loader calls: best of %d runs, the pane's own work in main-thread processor time; loaders' own\n"
                "work: parse and build on the dscl output, wall clock, best of %d.\n",
                kRounds, kRounds);
    const bool ok = users->xUsers.size() == kUsers && users->xGroups.size() == kGroups;
    if (!ok)
        std::printf("A load gave the wrong number of records.\n");
    return ok ? 0 : 1;
}
