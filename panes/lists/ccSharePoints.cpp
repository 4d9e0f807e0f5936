/*
 * Runs the share points pane: the list frame with add, remove and reload buttons, the share editor
 * beside it, and the creation and deletion of share points. Loads go through RequestLoad, so a
 * load or editor fill in progress defers them; RunLoad reads users, groups and share points and
 * gives each share a fresh key from iTotalShareUUID, which is its row tag and is found again in
 * xNewShares by ReturnShareArrayPosFromUUID. Creating and deleting both end by asking for a
 * reload, the first selecting the new share by the name SaveNewShareQVR returns.
 */
#include "panes/lists/ccSharePoints.h"

#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/sidebar/SidebarListbox.h"
#include "kit/window/WindowQVR.h"
#include "panes/SettingsPaneParts.h"
#include "panes/share_editor/ccShareDetails.h"
#include "records/EventLoopYield.h"
#include "shell/MainWindowAccess.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {

constexpr const char *EditorName = "myShareDetails";
constexpr const char *ListName = "lstShares";

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ccSharePoints::ccSharePoints(QWidget *parent) : ListPaneFrame(parent)
{
    using ControlTable::answer;
    using ControlTable::on;
    using namespace LockSet;
    // Each button is 32 wide at x 0 and 32, filling 0 to 64 where the filler starts (barLeft 64);
    // tab indexes 1 and 2 put them before the filler (3) and reload (4). Remove starts disabled
    // until ShowSelection sees a selection.
    static constexpr ControlRow Buttons[] = {
        {.name = "btnAddShare",
         .make = BarButton,
         .rect = {0, 462, 32, 23},
         .locks = LB,
         .parent = "cvsList",
         .tabIndex = 1,
         .hooks = {on<&UtilityButtonBar::Action, &ccSharePoints::btnAddShare_Action>,
                   answer<&UtilityButtonBar::ProvideIconsHook, &ccSharePoints::btnAddShare_ProvideIcons>}},
        {.name = "btnRemoveShare",
         .make = BarButton,
         .rect = {32, 462, 32, 23},
         .locks = LB,
         .parent = "cvsList",
         .tabIndex = 2,
         .enabled = false,
         .hooks = {on<&UtilityButtonBar::Action, &ccSharePoints::btnRemoveShare_Action>,
                   answer<&UtilityButtonBar::ProvideIconsHook, &ccSharePoints::btnRemoveShare_ProvideIcons>}},
    };
    CreateControls(
        {.editorName = EditorName,
         .makeEditor = ControlTable::make<ccShareDetails>,
         .listName = ListName,
         .listHooks = {on<&SidebarListbox::Change, &ccSharePoints::lstShares_Change>,
                       answer<&SidebarListbox::KeyDown, &ccSharePoints::lstShares_KeyDown>},
         .buttons = Buttons,
         .barLeft = 64,
         .barWidth = 140,
         .barTabIndex = 3,
         .refreshTabIndex = 4,
         .refreshHooks = {on<&UtilityButtonBar::Action, &ccSharePoints::btnRefresh_Action>,
                          answer<&UtilityButtonBar::ProvideIconsHook, &ccSharePoints::btnRefresh_ProvideIcons>}});
}

ccShareDetails *ccSharePoints::myShareDetails() const
{
    return ControlTable::control<ccShareDetails>(this, EditorName);
}

SidebarListbox *ccSharePoints::lstShares() const
{
    return ControlTable::control<SidebarListbox>(this, ListName);
}

UtilityButtonBar *ccSharePoints::btnAddShare() const
{
    return ControlTable::control<UtilityButtonBar>(this, "btnAddShare");
}

UtilityButtonBar *ccSharePoints::btnRemoveShare() const
{
    return ControlTable::control<UtilityButtonBar>(this, "btnRemoveShare");
}

// ---- loading

void ccSharePoints::LoadShareList(const QString &selectName)
{
    RequestLoad(selectName);
}

void ccSharePoints::RunLoad(const QString &selectName)
{
    emit loadStarted(selectName);
    SidebarListbox *list = lstShares();
    ccShareDetails *editor = myShareDetails();
    // A load without a name keeps the share point shown, by record name:
    // the row keys are renewed by this load.
    QString wanted = selectName;
    // Column 0 holds the record name each row was added with.
    if (wanted.isEmpty() && list->ListIndex() >= 0)
        wanted = list->Cell(list->ListIndex(), 0);

    // The popups are emptied first, so a failed load leaves none of the old accounts offered.
    editor->FillAccountPopups({}, {});
    list->DeleteAllRows();
    xGroups.clear();
    xUsers.clear();
    xNewShares.clear();
    // Held until RunLoad returns, so it spans all three loaders; it is given the same three node
    // paths they read.
    const std::unique_ptr<DirectoryReadAhead> reads = ReadAheadShareList();
    // The first loader to fail ends the load, leaving the list empty and the popups empty.
    if (!UserQVR::LoadUserArrayQVR(xUsers) || !GroupQVR::LoadGroupArrayQVR(xGroups) ||
        !SharePointQVR::LoadShareArrayQVR(xNewShares))
        return;

    editor->FillAccountPopups(xUsers, xGroups);
    for (SharePointQVR &share : xNewShares) {
        // The counter is not reset between loads: 3 shares get keys 1 to 3, the next load's 4 to
        // 6, so a stale tag finds no share of this load.
        share.UniqueID = GenerateNewShareUUID();
        list->AddRowSmartQVR(share.RecordName, false, share.UniqueID, share.Icon16(), 0);
        // Only the first share matching the name, ignoring case, is selected.
        if (list->SelCount() == 0 && !wanted.isEmpty() && sameName(share.RecordName, wanted))
            list->SetListIndex(list->LastIndex());
        // Each share yields to the event loop, which is why a load can be asked for while one
        // runs.
        EventLoopYield::sliced();
    }
    list->Sort();
}

std::unique_ptr<DirectoryReadAhead> ccSharePoints::ReadAheadShareList()
{
    return std::make_unique<DirectoryReadAhead>(
        QStringList{UserQVR::NodePath(), GroupQVR::NodePath(), SharePointQVR::NodePath()},
        GlobalMethods::DebuggingEnabledQVR());
}

qint32 ccSharePoints::ReturnShareArrayPosFromUUID(qint32 key)
{
    for (qint32 i = 0; i < qint32(xNewShares.size()); ++i) {
        if (xNewShares.at(i).UniqueID == key)
            return i;
        EventLoopYield::sliced();
    }
    return -1;
}

qint32 ccSharePoints::GenerateNewShareUUID()
{
    return ++iTotalShareUUID;
}

// ---- handlers

void ccSharePoints::lstShares_Change()
{
    Exclusive([this] { ShowSelection(); });
}

void ccSharePoints::ShowSelection()
{
    SidebarListbox *list = lstShares();
    ccShareDetails *editor = myShareDetails();
    // Follows the selection alone, even when its key finds no share.
    btnRemoveShare()->setEnabled(list->SelCount() > 0);
    const qint32 row = list->ListIndex();
    // A key that names no share point of this load shows nothing.
    const qint32 pos = row < 0 ? -1 : ReturnShareArrayPosFromUUID(list->RowTag(row).toInt());
    if (pos < 0) {
        editor->panMain()->setCurrentIndex(0);
        return;
    }
    editor->ConfigureForShare(xNewShares.at(pos));
    editor->panMain()->setCurrentIndex(1);
}

bool ccSharePoints::lstShares_KeyDown(const QString &key)
{
    // Returns false for no selection or any other key, and true once it has asked to delete.
    if (lstShares()->ListIndex() == -1 || !SettingsPaneParts::IsDeleteKey(key))
        return false;
    AskDeleteShare();
    return true;
}

void ccSharePoints::btnAddShare_Action()
{
    AskCreateShare();
}

void ccSharePoints::btnRemoveShare_Action()
{
    AskDeleteShare();
}

// ---- creating and deleting

void ccSharePoints::AskCreateShare()
{
    // Only the first chosen folder counts; an empty choice or a folder that does not exist does
    // nothing.
    const QList<FolderItem> chosen = ccShareDetails::ChooseFolderToShare();
    if (chosen.isEmpty() || !chosen.constFirst().exists())
        return;
    LoadShareList(SharePointQVR::SaveNewShareQVR(SharePointQVR(chosen.constFirst())));
}

void ccSharePoints::AskDeleteShare()
{
    SidebarListbox *list = lstShares();
    // Deleting needs exactly one selected row.
    if (list->SelCount() != 1)
        return;
    const qint32 pos = ReturnShareArrayPosFromUUID(list->RowTag(list->ListIndex()).toInt());
    if (pos < 0)
        return;
    const QString recordName = xNewShares.at(pos).RecordName;
    // Holding Control skips the question, as does turning the preference off.
    const bool ask = CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowConfirmDelete) &&
                     !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (ask && !ConfirmDelete(recordName))
        return;
    SharePointQVR::RemoveShareQVR(QStringLiteral("/Local/Default/SharePoints/") + recordName);
    // The reload looks for the removed share's name, so once the removal took effect nothing is
    // selected.
    LoadShareList(QString());
}

bool ccSharePoints::ConfirmDelete(const QString &recordName)
{
    // The window is shown before the window-modal box opens on it.
    if (auto *window = qobject_cast<WindowQVR *>(this->window()))
        window->Show(true);
    MainWindowAccess *main = MainWindowAccess::Of(this);
    // A child of the window, so that a window closed meanwhile takes it along.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, QString(),
                        QStringLiteral("Are you sure you want to permanently delete the share entitled \"") +
                            recordName + QStringLiteral("\"?"),
                        QMessageBox::NoButton, this->window());
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("All settings for this share will be lost. "));
    QPushButton *deleteButton = box->addButton(QStringLiteral("&Delete"), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(deleteButton);
    box->setWindowModality(Qt::WindowModal);
    // The box is set on the main window only while exec runs.
    if (main)
        main->wMsg = box;
    box->exec();
    // A box deleted with its window during exec counts as not confirmed; deleting a null pointer
    // afterwards does nothing.
    const bool confirmed = box && box->clickedButton() == deleteButton;
    if (main)
        main->wMsg = nullptr;
    delete box.data();
    return confirmed;
}

void ccSharePoints::btnRefresh_Action()
{
    LoadShareList(QString());
}

PictureQVR ccSharePoints::btnAddShare_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphAdd"));
}

PictureQVR ccSharePoints::btnRemoveShare_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphRemove"));
}

PictureQVR ccSharePoints::btnRefresh_ProvideIcons()
{
    return BundlePictures::pair(QStringLiteral("picGlyphReload"));
}
