#pragma once

#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "panes/share_editor/PermissionGrid.h"
#include "panes/share_editor/ccShareDetails.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// A fresh simulated Mac, a fresh preferences store and a share point editor
// shown on its form page, as the share list shows it.
class ShareEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorePreferences::Unload();
        CorePreferences::Load();
        pane = std::make_unique<ccShareDetails>();
        pane->show();
        pane->panMain()->setCurrentIndex(1);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        pane.reset();
        CorePreferences::Unload();
    }

    // A folder inside the system root with the mode given (07777 bits).
    QString makeFolder(const QString &name, int mode = 0755) const
    {
        const QString path = system.path(QStringLiteral("/Users/Shared/") + name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        return path;
    }

    // A share point record as the loader makes it, on the folder given.
    static SharePointQVR share(const QString &path)
    {
        SharePointQVR share;
        share.RecordName = QStringLiteral("Projects");
        share.AFPName = QStringLiteral("Projects AFP");
        share.SMBName = QStringLiteral("Projects SMB");
        share.FTPName = QStringLiteral("Projects FTP");
        share.DirectoryPath = path;
        share.AFPShared = true;
        share.SMBShared = true;
        share.AFPGuestAccess = true;
        share.SMBCreateMask = 644;
        share.SMBDirectoryMask = 755;
        share.AppleMetaNodeLocation = QStringLiteral("/Local/Default");
        share.SharePointAccountUUID = QStringLiteral("A1B2");
        share.SharePointGroupUUID = QStringLiteral("C3D4");
        return share;
    }

    // The popups filled from the loaded users and groups, as the share list
    // fills them.
    void fillPopups()
    {
        QList<UserQVR> users;
        QList<GroupQVR> groups;
        ASSERT_TRUE(UserQVR::LoadUserArrayQVR(users));
        ASSERT_TRUE(GroupQVR::LoadGroupArrayQVR(groups));
        pane->FillAccountPopups(users, groups);
    }

    static QString tagOf(const PopupMenuQVR *popup)
    {
        return popup->currentIndex() < 0 ? QString() : popup->currentData().toString();
    }

    // The grid's boxes ticked, as the mode bits they stand for.
    static int ticked(const ccShareDetails &pane, const QString &suffix)
    {
        int mode = 0;
        for (const PermissionGrid::Box &box : PermissionGrid::Boxes) {
            const QString name = QStringLiteral("chkFile") + QLatin1String(box.stem) + suffix;
            if (pane.findChild<QCheckBox *>(name)->isChecked())
                mode |= box.bit;
        }
        return mode;
    }

    static bool allEnabled(const ccShareDetails &pane, const QString &suffix, bool enabled)
    {
        for (const PermissionGrid::Box &box : PermissionGrid::Boxes) {
            const QString name = QStringLiteral("chkFile") + QLatin1String(box.stem) + suffix;
            if (pane.findChild<QCheckBox *>(name)->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    bool showsGenericIcon() const
    {
        return pane->cvsShareIcon()->BackdropQVR().Pic ==
               BundlePictures::picture(QStringLiteral("picGenericShareIcon"));
    }

    bool saveEnabled() const { return pane->btnSaveSharePoint()->isEnabled(); }

    TempSystem system;
    std::unique_ptr<ccShareDetails> pane;
};
