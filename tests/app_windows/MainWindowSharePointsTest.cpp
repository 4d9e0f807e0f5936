#include "tests/app_windows/MainWindowFixture.h"

#include "kit/sidebar/SidebarListbox.h"
#include "panes/share_editor/ccShareDetails.h"
#include "tests/support/TempSystem.h"

// The main window on a simulated Mac: its first page lists the directory's
// share points from the start, and every visit of the page reloads them.
class MainWindowSharePointsTest : public MainWindowFixture
{
protected:
    TempSystem system;
};

TEST_F(MainWindowSharePointsTest, FirstPageListsTheDirectorysSharePointsAndReloadsOnEachVisit)
{
    OpenMain();
    ccSharePoints *pane = window->ccSharePoints1();
    ASSERT_EQ(window->panMain()->Value(), 0);
    const QStringList shown = {pane->lstShares()->Cell(0, 0), pane->lstShares()->Cell(1, 0),
                               pane->lstShares()->Cell(2, 0)};
    EXPECT_EQ(pane->lstShares()->ListCount(), 3);
    EXPECT_EQ(shown, QStringList({"Jamie Morgan's Public Folder", "Lee Chen's Public Folder", "Shared Folder"}));
    EXPECT_GT(pane->myShareDetails()->popShareOwnerPOSIX()->count(), 0);

    // The pane fills its page, the editor at its design width on the right.
    EXPECT_EQ(pane->geometry(), window->panMain()->widget(0)->rect());
    EXPECT_EQ(pane->myShareDetails()->width(), 454);
    EXPECT_EQ(pane->myShareDetails()->geometry().right(), pane->width() - 1);

    pane->lstShares()->SetListIndex(2);
    ASSERT_EQ(pane->myShareDetails()->txtFirstRecordName()->text(), QStringLiteral("Shared Folder"));
    const qint32 firstKey = pane->xNewShares.first().UniqueID;
    Choose("ViewUsers");
    Choose("ViewSharePoints");
    ASSERT_EQ(window->panMain()->Value(), 0);
    EXPECT_GT(pane->xNewShares.first().UniqueID, firstKey) << "the visit reloaded the list";
    EXPECT_EQ(pane->lstShares()->Cell(pane->lstShares()->ListIndex(), 0), QStringLiteral("Shared Folder"));
    EXPECT_EQ(pane->myShareDetails()->panMain()->currentIndex(), 1);
}
