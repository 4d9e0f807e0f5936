/*
 * Tests FindUserOrGroupQVR, which returns the first record whose generated UID, real name or any
 * record name equals the given name, ignoring case. Groups are searched before users, and records
 * in list order. The result keeps its dynamic type, so the caller can tell a group from a user.
 */
#include "common/engine/CoreEngineNameLookup.h"

#include <gtest/gtest.h>

using namespace CoreEngine;

namespace {

// A stub record that returns its fixed fields from the three lookup methods.
struct Record : DirectoryRecordNames
{
    Record(QString uid, QString realName, QStringList names)
        : uid(std::move(uid)), realName(std::move(realName)), names(std::move(names))
    {
    }
    QString GeneratedUIDForLookup() const override { return uid; }
    QString RealNameForLookup() const override { return realName; }
    QStringList RecordNamesForLookup() const override { return names; }

    QString uid, realName;
    QStringList names;
};

class NameLookupTest : public ::testing::Test
{
protected:
    const DirectoryRecordNames *find(const QString &name) const
    {
        return FindUserOrGroupQVR(name, DirectoryRecordPointers(groups), DirectoryRecordPointers(users));
    }

    // The third group is empty in every field, so an empty name could wrongly match it; the test
    // below shows that it does not.
    QList<Record> groups{
        {QStringLiteral("ABCDEFAB-0000-0000-0000-000000000014"),
         QStringLiteral("Staff Members"),
         {QStringLiteral("staff")}},
        {QStringLiteral("Later"), QStringLiteral("Admins"), {QStringLiteral("admin"), QStringLiteral("wheel2")}},
        {QString(), QString(), {}},
    };
    // The first user's UID equals the first group's record name, so finding "staff" as groups[0]
    // shows that groups are searched first.
    QList<Record> users{
        {QStringLiteral("staff"), QStringLiteral("Ann Example"), {QStringLiteral("ann")}},
        {QStringLiteral("USER-UID"), QString(), {QStringLiteral("bob"), QStringLiteral("robert")}},
    };
};

TEST_F(NameLookupTest, GroupsComeFirstThenUsersInOrder)
{
    // "ann " with a trailing space and the prefix "rob" find nothing: only whole names match, and
    // only case is ignored.
    const std::pair<QString, const Record *> cases[] = {
        {QStringLiteral("staff"), &groups[0]},
        {QStringLiteral("Staff"), &groups[0]},
        {QStringLiteral("abcdefab-0000-0000-0000-000000000014"), &groups[0]},
        {QStringLiteral("staff members"), &groups[0]},
        {QStringLiteral("wheel2"), &groups[1]},
        {QStringLiteral("Ann Example"), &users[0]},
        {QStringLiteral("robert"), &users[1]},
        {QStringLiteral("user-uid"), &users[1]},
        {QStringLiteral("ann "), nullptr},
        {QStringLiteral("rob"), nullptr},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(find(name), expected) << name.toStdString();
}

TEST_F(NameLookupTest, TheRecordOrderDecidesNotTheField)
{
    // Now the first group's real name equals the second group's UID; the earlier record wins,
    // whichever field matched.
    groups[0].realName = QStringLiteral("Later");
    EXPECT_EQ(find(QStringLiteral("later")), &groups[0]);
}

TEST_F(NameLookupTest, AnEmptyNameOrEmptyListsMatchNothing)
{
    EXPECT_EQ(find(QString()), nullptr);
    EXPECT_EQ(FindUserOrGroupQVR(QStringLiteral("staff"), {}, {}), nullptr);
}

TEST_F(NameLookupTest, TheResultTellsAGroupFromAUser)
{
    struct Group : Record
    {
        using Record::Record;
    };
    // The result points at the Group element itself, so dynamic_cast recovers its type.
    const QList<Group> typedGroups{{QStringLiteral("G"), QString(), {QStringLiteral("g")}}};
    const DirectoryRecordNames *found =
        FindUserOrGroupQVR(QStringLiteral("g"), DirectoryRecordPointers(typedGroups), DirectoryRecordPointers(users));
    EXPECT_NE(dynamic_cast<const Group *>(found), nullptr);
}

} // namespace
