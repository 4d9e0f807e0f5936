// Account names of the simulated Mac: its directory first, then the host's
// databases, then the decimal id.
#include "platform/core/AccountNames.h"
#include "platform/core/PlistValue.h"
#include "tests/support/TempSystem.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString usersFolder(const TempSystem &system)
{
    return system.path(QStringLiteral("/var/db/dslocal/nodes/Default/users"));
}

// Writes a user record as dscl does: a new file renamed into place.
void writeUser(const TempSystem &system, const QString &name, const QStringList &uid)
{
    PlistValue record = PlistValue::dictionary();
    record.insert(QStringLiteral("name"), PlistValue::array({PlistValue::fromString(name)}));
    QList<PlistValue> numbers;
    for (const QString &number : uid)
        numbers.append(PlistValue::fromString(number));
    if (!numbers.isEmpty())
        record.insert(QStringLiteral("uid"), PlistValue::array(numbers));
    const QString path = usersFolder(system) + QLatin1Char('/') + name + QStringLiteral(".plist");
    QFile file(path + QStringLiteral(".new"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record.toXml());
    file.close();
    ASSERT_TRUE(QFile::rename(file.fileName(), path) || (QFile::remove(path) && QFile::rename(file.fileName(), path)));
}

uid_t userId(const QString &name)
{
    uid_t id = 0;
    QString error;
    EXPECT_TRUE(AccountNames::userId(name, &id, &error)) << name.toStdString() << ": " << error.toStdString();
    return id;
}

} // namespace

TEST(AccountNames, IdsNameTheDirectorysAccountsThenTheHostsThenTheNumber)
{
    TempSystem system;
    EXPECT_EQ(AccountNames::userName(501), QStringLiteral("jmorgan"));
    EXPECT_EQ(AccountNames::userName(uid_t(-2)), QStringLiteral("nobody")) << "the Mac's nobody is -2";
    EXPECT_EQ(AccountNames::groupName(20), QStringLiteral("staff")) << "not the host's group 20";
    EXPECT_EQ(AccountNames::groupName(0), QStringLiteral("wheel"));
    EXPECT_EQ(AccountNames::userName(2), QStringLiteral("bin")) << "an account of the host only";
    EXPECT_EQ(AccountNames::userName(4242), QStringLiteral("4242"));
    EXPECT_EQ(AccountNames::groupName(4243), QStringLiteral("4243"));
}

TEST(AccountNames, NamesGiveIdsInTheSameOrder)
{
    TempSystem system;
    EXPECT_EQ(userId(QStringLiteral("JMorgan")), 501u) << "letter case is ignored";
    EXPECT_EQ(userId(QStringLiteral("bin")), 2u);
    EXPECT_EQ(userId(QStringLiteral("4242")), 4242u);
    gid_t group = 0;
    QString error;
    ASSERT_TRUE(AccountNames::groupId(QStringLiteral("staff"), &group, &error));
    EXPECT_EQ(group, 20u);
    ASSERT_TRUE(AccountNames::groupId(QStringLiteral("everyone"), &group, &error));
    EXPECT_EQ(group, 12u);

    writeUser(system, QStringLiteral("unnumbered"), {});
    writeUser(system, QStringLiteral("unchanged"), {QStringLiteral("-1")});
    const std::pair<const char *, const char *> refused[] = {
        {"", "no user name"},
        {"nosuchuser", "unknown user \"nosuchuser\""},
        {"-1", "unknown user \"-1\""},
        {"unnumbered", "the user \"unnumbered\" has no number in the directory"},
        {"unchanged", "the user \"unchanged\" has no number in the directory"},
    };
    for (const auto &[name, message] : refused) {
        uid_t id = 77;
        error.clear();
        EXPECT_FALSE(AccountNames::userId(QString::fromUtf8(name), &id, &error)) << name;
        EXPECT_EQ(error, QString::fromUtf8(message));
        EXPECT_EQ(id, 77u);
    }
}

TEST(AccountNames, TheIndexFollowsTheDirectory)
{
    TempSystem system;
    EXPECT_EQ(AccountNames::userName(601), QStringLiteral("601"));
    writeUser(system, QStringLiteral("pat"), {QStringLiteral("601")});
    EXPECT_EQ(AccountNames::userName(601), QStringLiteral("pat")) << "a record written just now is seen";
    writeUser(system, QStringLiteral("pat"), {QStringLiteral("602")});
    EXPECT_EQ(AccountNames::userName(601), QStringLiteral("601"));
    EXPECT_EQ(userId(QStringLiteral("pat")), 602u);
    ASSERT_TRUE(QFile::remove(usersFolder(system) + QStringLiteral("/pat.plist")));
    uid_t id = 0;
    QString error;
    EXPECT_FALSE(AccountNames::userId(QStringLiteral("pat"), &id, &error));

    TempSystem other; // another simulated Mac: another index
    writeUser(other, QStringLiteral("pat"), {QStringLiteral("603")});
    EXPECT_EQ(userId(QStringLiteral("pat")), 603u);
}

// A FIFO that appears in a node folder must not hold the program's lookup
// (a share save asks it for the folder's owner): it is passed over.
TEST(AccountNames, AFifoNamedLikeARecordIsPassedOver)
{
    TempSystem system;
    const QByteArray fifo = QFile::encodeName(usersFolder(system) + QStringLiteral("/x.plist"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    std::atomic<bool> returned = false;
    QString name;
    std::thread lookup([&] {
        name = AccountNames::userName(501);
        returned = true;
    });
    const bool inTime = QTest::qWaitFor([&] { return returned.load(); }, 30000); // only bounds a hang
    if (!inTime) {
        // A reader held in open() goes on once a writer has come and gone.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    lookup.join();
    EXPECT_TRUE(inTime) << "the lookup waited for the FIFO";
    EXPECT_EQ(name, QStringLiteral("jmorgan"));
    EXPECT_EQ(userId(QStringLiteral("jmorgan")), 501u);
}

// Each record is read from the file of its whole name, as its bytes: a
// user whose name begins with U+FEFF is not read from, nor taken for, the
// user named without it, and a file whose name is not UTF-8 is read too.
TEST(AccountNames, EveryRecordIsReadFromTheFileOfItsWholeName)
{
    TempSystem system;
    const QString feff(QChar(0xFEFF));
    writeUser(system, QStringLiteral("pat"), {QStringLiteral("601")});
    writeUser(system, feff + QStringLiteral("pat"), {QStringLiteral("602")});
    writeUser(system, feff, {QStringLiteral("603")});
    writeUser(system, QStringLiteral("bytes"), {QStringLiteral("604")});
    const QByteArray folder = QFile::encodeName(usersFolder(system));
    ASSERT_EQ(::rename(folder + "/bytes.plist", folder + "/\xff\xfe.plist"), 0);
    EXPECT_EQ(AccountNames::userName(604), QStringLiteral("bytes"));
    EXPECT_EQ(AccountNames::userName(601), QStringLiteral("pat"));
    EXPECT_EQ(AccountNames::userName(602), feff + QStringLiteral("pat"));
    EXPECT_EQ(AccountNames::userName(603), feff);
    EXPECT_EQ(userId(QStringLiteral("pat")), 601u);
    EXPECT_EQ(userId(feff + QStringLiteral("pat")), 602u);
    EXPECT_EQ(userId(feff), 603u);
}
