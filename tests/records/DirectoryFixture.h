#pragma once

#include "platform/core/Bundle.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "tests/records/DsclStandIn.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"

#include <QDir>

#include <optional>

#include <gtest/gtest.h>

// A fresh simulated Mac with the accounts the share point tests rely on, a
// folder to share inside it, every message recorded, and no authorization
// held from an earlier test.
class DirectoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These only create a record when none has that name, so the template's own records are
        // left untouched.
        ensureGroup(QStringLiteral("everyone"), 12);
        ensureGroup(QStringLiteral("staff"), 20);
        ensureUser(QStringLiteral("root"), 0);
        // mkpath also returns true when the folder already exists.
        ASSERT_TRUE(QDir().mkpath(folder()));
        // Both baselines are taken after the fixture's own records exist, so newShareGroups and
        // newShareCount count only what the test body made.
        m_baseShareGroups = shareGroupNames();
        m_baseShareCount = shares().size();
    }
    QString folder() const { return system.path(QStringLiteral("/Users/Shared/Projects")); }
    // A new share point of that folder, owned by root and staff, mode 750.
    SharePointQVR newShare() const
    {
        // Owner root, group staff, mode 750 are set only in the Save_ fields, so the folder on
        // disk is unchanged until a save applies them.
        SharePointQVR share{FolderItem(folder())};
        share.Save_POSIXOwner = QStringLiteral("root");
        share.Save_POSIXGroup = QStringLiteral("staff");
        share.Save_POSIXPermissions = QStringLiteral("750");
        return share;
    }

    // Runs the dscl stand-in on this system; its exit status.
    static int dscl(const QStringList &arguments) { return DsclStandIn::run(arguments); }
    static void create(const QString &path, const QList<std::pair<QString, QStringList>> &attributes)
    {
        // The record is created first and each attribute then appended. An ASSERT here ends only
        // this helper but still marks the test failed.
        ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"), path}), 0) << path.toStdString();
        for (const auto &[attribute, values] : attributes)
            ASSERT_EQ(
                dscl(QStringList{QStringLiteral("localhost"), QStringLiteral("-append"), path, attribute} + values), 0);
    }

    static QList<GroupQVR> groups()
    {
        QList<GroupQVR> list;
        // A failed load is recorded with EXPECT, and the list is returned as it stands.
        EXPECT_TRUE(GroupQVR::LoadGroupArrayQVR(list));
        return list;
    }
    static QList<UserQVR> users()
    {
        QList<UserQVR> list;
        EXPECT_TRUE(UserQVR::LoadUserArrayQVR(list));
        return list;
    }
    static QList<SharePointQVR> shares()
    {
        QList<SharePointQVR> list;
        EXPECT_TRUE(SharePointQVR::LoadShareArrayQVR(list));
        return list;
    }
    static std::optional<GroupQVR> group(const QString &name)
    {
        // Any of a group's record names matches, not only its first one.
        for (const GroupQVR &g : groups())
            if (g.RecordNames.contains(name))
                return g;
        return std::nullopt;
    }
    static std::optional<SharePointQVR> share(const QString &name)
    {
        // Shares match on RecordName alone, the first record name the loader kept.
        for (const SharePointQVR &s : shares())
            if (s.RecordName == name)
                return s;
        return std::nullopt;
    }
    static QStringList shareGroupNames()
    {
        QStringList names;
        // Share groups are recognised only by the com.apple.sharepoint.group. prefix of their
        // record name.
        for (const GroupQVR &g : groups())
            if (g.RecordName().startsWith(QLatin1String("com.apple.sharepoint.group.")))
                names.append(g.RecordName());
        return names;
    }

    // The share groups, and the number of share points, that the tests made.
    QStringList newShareGroups() const
    {
        // For example, a baseline of {...group.1} and a current list of {...group.1, ...group.2}
        // leaves {...group.2}.
        QStringList names = shareGroupNames();
        for (const QString &name : m_baseShareGroups)
            names.removeAll(name);
        return names;
    }
    // The difference can go negative if a test removes shares that SetUp counted.
    qsizetype newShareCount() const { return shares().size() - m_baseShareCount; }

    TempSystem system;
    Recorders recorder;
    AuthorizationScope authorization;

private:
    QStringList m_baseShareGroups;
    qsizetype m_baseShareCount = 0;

    static void ensureGroup(const QString &name, int id)
    {
        // A missing group is created with only a PrimaryGroupID.
        if (!group(name))
            create(QStringLiteral("/Local/Default/Groups/") + name,
                   {{QStringLiteral("PrimaryGroupID"), {QString::number(id)}}});
    }
    static void ensureUser(const QString &name, int id)
    {
        // Any record name of an existing user counts. Otherwise the user is created with the given
        // UniqueID and primary group 0.
        for (const UserQVR &u : users())
            if (u.RecordNames.contains(name))
                return;
        create(QStringLiteral("/Local/Default/Users/") + name,
               {{QStringLiteral("UniqueID"), {QString::number(id)}}, {QStringLiteral("PrimaryGroupID"), {"0"}}});
    }
};
