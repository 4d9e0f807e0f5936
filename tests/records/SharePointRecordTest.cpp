/*
 * Tests building a SharePointQVR from a FolderItem. A new share takes the default AFP and SMB
 * settings and names all four of its names after the folder's last path part. It also records the
 * folder's owner, group and mode as text for saving. A folder that does not exist gives the same
 * defaults, with every name, path and owner field empty.
 */
#include "records/SharePointQVR.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What a new share must hold whatever the folder is: all sharing and guest access on, masks 644
// and 755, UniqueID -1, and no linked node, account or group.
void expectNewShareDefaults(const SharePointQVR &share)
{
    EXPECT_TRUE(share.AFPShared);
    EXPECT_TRUE(share.AFPGuestAccess);
    EXPECT_TRUE(share.SMBShared);
    EXPECT_TRUE(share.SMBGuestAccess);
    EXPECT_EQ(share.SMBCreateMask, 644);
    EXPECT_EQ(share.SMBDirectoryMask, 755);
    EXPECT_EQ(share.UniqueID, -1);
    EXPECT_TRUE(share.AppleMetaNodeLocation.isEmpty());
    EXPECT_TRUE(share.SharePointAccountUUID.isEmpty());
    EXPECT_TRUE(share.SharePointGroupUUID.isEmpty());
}

} // namespace

TEST(SharePointRecord, NewShareOfAFolder)
{
    QTemporaryDir dir;
    // The colon in the folder's name must reach every share name unchanged.
    const QString path = dir.path() + QStringLiteral("/Projects:2013");
    ASSERT_TRUE(QDir().mkpath(path));

    // Modes paired with the text the share must record: three octal digits with leading zeros, or
    // four when a bit above 0777 such as 02000 is set.
    const std::pair<int, const char *> modes[] = {
        {0750, "750"}, {0644, "644"}, {02775, "2775"}, {044, "044"}, {0, "000"}};
    for (const auto &[mode, text] : modes) {
        // Each mode is applied to the real folder before a fresh share reads it.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const SharePointQVR share{FolderItem(path)};
        expectNewShareDefaults(share);
        for (const QString &name : {share.AFPName, share.SMBName, share.FTPName, share.RecordName})
            EXPECT_EQ(name, QStringLiteral("Projects:2013"));
        EXPECT_EQ(share.DirectoryPath, path);
        EXPECT_EQ(share.Save_POSIXPermissions, QString::fromLatin1(text));
        EXPECT_EQ(share.Save_POSIXOwner, FolderItem(path).ownerName());
        EXPECT_EQ(share.Save_POSIXGroup, FolderItem(path).groupName());
        EXPECT_FALSE(share.Save_POSIXOwner.isEmpty());
    }
}

TEST(SharePointRecord, NewShareOfAMissingFolder)
{
    QTemporaryDir dir;
    // The folder was never made, so the share has no name, path, owner, group or permissions.
    const SharePointQVR share{FolderItem(dir.path() + QStringLiteral("/gone"))};
    expectNewShareDefaults(share);
    for (const QString &text : {share.AFPName, share.SMBName, share.FTPName, share.RecordName, share.DirectoryPath,
                                share.Save_POSIXOwner, share.Save_POSIXGroup, share.Save_POSIXPermissions})
        EXPECT_TRUE(text.isEmpty());
}
