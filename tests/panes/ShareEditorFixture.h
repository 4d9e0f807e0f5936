#pragma once

#include "common/CorePreferences.h"
#include "panes/share_editor/ccShareDetails.h"
#include "records/SharePointQVR.h"
#include "tests/support/TempSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

    bool saveEnabled() const { return pane->btnSaveSharePoint()->isEnabled(); }

    TempSystem system;
    std::unique_ptr<ccShareDetails> pane;
};
