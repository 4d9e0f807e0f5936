/*
 * Tests a read-ahead of directory nodes. Constructing DirectoryReadAhead with node paths starts
 * their reads. The static take() hands a node's read out as a Run once only. Calling the Run with
 * an output buffer gives a status and output in the form the record loaders parse. Reads that
 * nobody takes are dropped with their read-ahead, and a node whose read is already held is left
 * out of a later read-ahead.
 */
#include "records/DirectoryReadAhead.h"

#include "tests/records/DirectoryFixture.h"

namespace {

// Record names in load order, so two loads can be compared as plain lists.
QStringList userNames(const QList<UserQVR> &users)
{
    QStringList names;
    for (const UserQVR &user : users)
        names.append(user.RecordName());
    return names;
}

// Same as userNames for share points, whose RecordName is a field rather than a method.
QStringList shareNames(const QList<SharePointQVR> &shares)
{
    QStringList names;
    for (const SharePointQVR &share : shares)
        names.append(share.RecordName);
    return names;
}

} // namespace

using DirectoryReadAheadTest = DirectoryFixture;

TEST_F(DirectoryReadAheadTest, EachReadIsHandedOverOnceAndGivesWhatALoadReads)
{
    // The direct load runs before the read-ahead exists, so it reads the directory itself and
    // gives the reference result.
    const QList<UserQVR> direct = users();
    const qsizetype groupCount = groups().size();
    DirectoryReadAhead reads({UserQVR::NodePath(), GroupQVR::NodePath()}, false);
    const DirectoryReadAhead::Run run = DirectoryReadAhead::take(UserQVR::NodePath());
    ASSERT_TRUE(run);
    EXPECT_FALSE(DirectoryReadAhead::take(UserQVR::NodePath())) << "handed over once";
    QByteArray output;
    // The Run fills output with what the tool printed and returns its exit status, which
    // LoadUserArrayQVR takes together with the text.
    const qint32 status = run(&output);
    ASSERT_EQ(status, 0);
    QList<UserQVR> read;
    ASSERT_TRUE(UserQVR::LoadUserArrayQVR(read, status, output));
    EXPECT_EQ(userNames(read), userNames(direct));

    // A load of the other node takes its read.
    EXPECT_EQ(groups().size(), groupCount);
    EXPECT_FALSE(DirectoryReadAhead::take(GroupQVR::NodePath()));
}

TEST_F(DirectoryReadAheadTest, ANodeAlreadyBeingReadIsNotReadAgain)
{
    DirectoryReadAhead first({UserQVR::NodePath()}, false);
    // The user node is still held by the first read-ahead, so the second one queues only the share
    // points.
    DirectoryReadAhead second({UserQVR::NodePath(), SharePointQVR::NodePath()}, false);
    EXPECT_TRUE(DirectoryReadAhead::take(UserQVR::NodePath()));
    EXPECT_FALSE(DirectoryReadAhead::take(UserQVR::NodePath())) << "the second read-ahead left the users out";
    EXPECT_TRUE(DirectoryReadAhead::take(SharePointQVR::NodePath()));
}

TEST_F(DirectoryReadAheadTest, ReadsNotTakenGoWithTheirReadAhead)
{
    const QString name = QStringLiteral("Added Later");
    {
        DirectoryReadAhead reads({SharePointQVR::NodePath()}, false);
    }
    // The inner scope destroyed the read-ahead with its read untaken, so nothing is left to hand
    // over.
    EXPECT_FALSE(DirectoryReadAhead::take(SharePointQVR::NodePath()));
    // A share point created after that read would be missing from a stale read; shares() must see
    // it.
    create(QStringLiteral("/Local/Default/SharePoints/") + name, {{QStringLiteral("directory_path"), {folder()}}});
    EXPECT_TRUE(shareNames(shares()).contains(name)) << "a later load reads the directory as it is now";
}

TEST_F(DirectoryReadAheadTest, AFailedReadGivesTheToolsStatusAndError)
{
    const QString missing = QStringLiteral("/Local/Default/Nothing");
    // A node path that does not exist still yields a Run; the failure only shows when the Run is
    // called.
    DirectoryReadAhead reads({missing}, false);
    const DirectoryReadAhead::Run run = DirectoryReadAhead::take(missing);
    ASSERT_TRUE(run);
    QByteArray output;
    EXPECT_NE(run(&output), 0);
    EXPECT_FALSE(output.isEmpty()) << "the tool's error output";
}
