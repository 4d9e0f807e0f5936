/*
 * Tests how the user's name and e-mail are looked up, starting from an address book database built
 * afresh for each case in a temporary system root. The fixture writes an SQLite file with a card
 * table and an e-mail table, and it can write preference domain files. Each test then calls the
 * GlobalMethods lookups and compares their results. The cases cover which cards count as the
 * user's own and how display flags choose between person and organisation names. They also cover
 * the fallbacks to the account's full name and to an empty e-mail, read-only use of the file,
 * broken databases, and the order of e-mail sources.
 */
#include "common/GlobalMethodsIdentity.h"
#include "common/core/DebugLog.h"
#include "common/prefs/CFPreferences.h"
#include "platform/core/PlistValue.h"
#include "platform/core/SystemInformation.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// One row of the card table; the lookups read only cards whose isMe is set.
struct Card
{
    // Primary key; an Address refers to its card through this value.
    int key;
    bool isMe;
    QVariant first; // an invalid QVariant stores NULL
    QVariant last;
    QVariant organisation;
    // In these cases, 1 makes the card a company whose organisation becomes the name, while 0 and
    // 3 are read as a person.
    int displayFlags;
};

// One row of the e-mail table.
struct Address
{
    // Key of the owning card; an owner with no such card is matched by nothing.
    int owner;
    QVariant address;
};

// A fresh system root whose user has an address book database made here,
// with the two tables the lookups read.
class AddressBook : public ::testing::Test
{
protected:
    QString folder() const
    {
        return SystemInformation::HomeFolder() + QStringLiteral("/Library/Application Support/AddressBook");
    }
    QString file() const { return folder() + QStringLiteral("/AddressBook-v22.abcddb"); }

    // Replaces the database with a new one that holds only the given rows, so each call starts
    // from empty tables.
    void write(const QList<Card> &cards, const QList<Address> &addresses)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        // The old file must go first; otherwise the create table statements would fail on tables
        // that already exist, and the assertion would stop the test.
        QFile::remove(file());
        {
            // The named connection lives only inside this block, so that no QSqlDatabase or
            // QSqlQuery still uses it when it is removed below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(file());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral(
                "create table ZABCDRECORD (Z_PK integer primary key, Z_ENT integer, ZSOURCEWHERECONTACTISME integer,"
                " ZDISPLAYFLAGS integer, ZFIRSTNAME varchar, ZLASTNAME varchar, ZORGANIZATION varchar, ZNOTE "
                "varchar)")));
            ASSERT_TRUE(query.exec(QStringLiteral("create table ZABCDEMAILADDRESS (Z_PK integer primary key, ZOWNER "
                                                  "integer, ZLABEL varchar, ZADDRESS varchar)")));
            for (const Card &card : cards) {
                ASSERT_TRUE(query.prepare(QStringLiteral("insert into ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME, "
                                                         "ZDISPLAYFLAGS, ZFIRSTNAME, ZLASTNAME, ZORGANIZATION) values "
                                                         "(?, ?, ?, ?, ?, ?)")));
                // Binds in the column order of the insert, turning an invalid value into a typed
                // null so the column stores NULL; for example, {1, true, Ann, Lee, {}, 0} binds 1,
                // 1, 0, "Ann", "Lee", NULL.
                for (const QVariant &value : {QVariant(card.key), QVariant(card.isMe ? 1 : 0),
                                              QVariant(card.displayFlags), card.first, card.last, card.organisation})
                    query.addBindValue(value.isValid() ? value : QVariant(QMetaType(QMetaType::QString)));
                ASSERT_TRUE(query.exec());
            }
            for (const Address &address : addresses) {
                // Every address gets the same fixed label; only the owner and the address vary
                // between rows.
                ASSERT_TRUE(query.prepare(QStringLiteral(
                    "insert into ZABCDEMAILADDRESS (ZOWNER, ZLABEL, ZADDRESS) values (?, '_$!<Home>!$_', ?)")));
                query.addBindValue(address.owner);
                query.addBindValue(address.address.isValid() ? address.address
                                                             : QVariant(QMetaType(QMetaType::QString)));
                ASSERT_TRUE(query.exec());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    // Writes the domain file as an XML property list holding just this one key, so an earlier key
    // in the same domain disappears.
    static void setPreference(const QString &domain, const QString &key, const PlistValue &value)
    {
        PlistValue dictionary = PlistValue::dictionary();
        dictionary.insert(key, value);
        QFile out(CFPreferences::domainFile(domain));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(dictionary.toXml());
    }

    // A one-key dictionary, used as one entry of an accounts array.
    static PlistValue account(const QString &key, const QString &value)
    {
        PlistValue dictionary = PlistValue::dictionary();
        dictionary.insert(key, PlistValue::fromString(value));
        return dictionary;
    }

    TempSystem system;
};

TEST_F(AddressBook, TheOwnCardGivesNameAndEMail)
{
    struct Case
    {
        const char *name;
        QList<Card> cards;
        QList<Address> addresses;
        QString expectedName; // "" stands for the account's full name
        QString expectedEMail;
    };
    const QString ann = QStringLiteral("Ann");
    const QString lee = QStringLiteral("Lee");
    const QString acme = QStringLiteral("Acme Ltd");
    // A name joins first and last name with a space, and the e-mail is the first non-empty address
    // among the own cards; in the third case the first own card has none, and for the second card
    // the empty and NULL addresses are passed over.
    const Case cases[] = {
        {"a person with an address",
         {{1, true, ann, lee, {}, 0}},
         {{1, QStringLiteral("ann@example.com")}},
         "Ann Lee",
         "ann@example.com"},
        {"other cards are not the user's",
         {{1, false, QStringLiteral("Bob"), lee, {}, 0}, {2, true, ann, {}, {}, 0}},
         {{1, QStringLiteral("bob@example.com")}, {2, QStringLiteral("ann@example.com")}},
         "Ann",
         "ann@example.com"},
        {"the second own card's first non-empty address",
         {{1, true, ann, lee, {}, 0}, {2, true, {}, {}, {}, 0}},
         {{2, QString()}, {2, {}}, {2, QStringLiteral("second@example.com")}, {2, QStringLiteral("third@example.com")}},
         "Ann Lee",
         "second@example.com"},
        {"a company card with an organisation", {{1, true, ann, lee, acme, 1}}, {}, "Acme Ltd", ""},
        {"a company card without one", {{1, true, ann, lee, QString(), 1}}, {}, "", ""},
        {"a company card without one, then a person",
         {{1, true, ann, lee, {}, 1}, {2, true, QStringLiteral("Cy"), {}, {}, 0}},
         {},
         "Cy",
         ""},
        {"display flags 3 are a person", {{1, true, ann, lee, acme, 3}}, {}, "Ann Lee", ""},
        {"last name only", {{1, true, {}, lee, {}, 0}}, {}, "Lee", ""},
        {"no names at all", {{1, true, {}, {}, acme, 0}}, {}, "", ""},
        {"an address of nobody's card", {}, {{7, QStringLiteral("x@example.com")}}, "", ""},
    };
    // Each case rewrites the file, so no case sees another case's rows.
    for (const Case &c : cases) {
        write(c.cards, c.addresses);
        const QString expectedName = c.expectedName.isEmpty() ? SystemInformation::UserName() : c.expectedName;
        EXPECT_EQ(GlobalMethods::GetUserNameWithoutApproval(), expectedName) << c.name;
        EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), c.expectedEMail) << c.name;
        // GetUserInfo gives the name and then the e-mail, as a two-element list.
        EXPECT_EQ(GlobalMethods::GetUserInfo(), QStringList({expectedName, c.expectedEMail})) << c.name;
    }
}

TEST_F(AddressBook, TheDatabaseIsOnlyRead)
{
    write({{1, true, QStringLiteral("Ann"), {}, {}, 0}}, {{1, QStringLiteral("ann@example.com")}});
    // SHA-256 of the whole file, taken before and after the lookup to prove that not one byte
    // changed.
    const auto digest = [this] {
        QFile in(file());
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    // Leaves the owner only read permission, so the lookup must manage without opening the file
    // for writing.
    QFile::setPermissions(file(), QFile::ReadOwner);
    EXPECT_EQ(GlobalMethods::GetUserInfo(), QStringList({QStringLiteral("Ann"), QStringLiteral("ann@example.com")}));
    EXPECT_EQ(digest(), before);
    // No journal or other side file may be left next to the database.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("AddressBook-v22.abcddb")});
}

// Without a usable database the lookups go on to their other sources, and
// no message is shown or logged.
TEST_F(AddressBook, AMissingOrCorruptDatabaseGivesNothing)
{
    QStringList logged;
    // Collects every log line, so the test can show at its end that nothing was logged.
    DebugLog::setObserver([&](const QString &line) { logged << line; });
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
    };
    // The cases run in this order; "no database file" relies on the first case having deleted the
    // folder together with the file.
    const Case cases[] = {
        {"no AddressBook folder", [&] { QDir(folder()).removeRecursively(); }},
        {"no database file", [&] { QDir().mkpath(folder()); }},
        {"a file that is no database",
         [&] {
             QDir().mkpath(folder());
             QFile out(file());
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             // Fills the file with 4096 copies of one byte, which cannot be an SQLite header.
             out.write(QByteArray(4096, '\x5a'));
         }},
        {"a database without the tables",
         [&] {
             write({}, {});
             // A second connection name, removed in the loop below once this lambda's database
             // object has gone out of scope.
             QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
             db.setDatabaseName(file());
             ASSERT_TRUE(db.open());
             QSqlQuery(db).exec(QStringLiteral("drop table ZABCDEMAILADDRESS"));
             QSqlQuery(db).exec(QStringLiteral("drop table ZABCDRECORD"));
             db.close();
         }},
        {"a folder in the file's place",
         [&] {
             QDir(folder()).removeRecursively();
             QDir().mkpath(file());
         }},
    };
    for (const Case &c : cases) {
        c.prepare();
        QSqlDatabase::removeDatabase(QStringLiteral("drop"));
        // The lookup must neither create the file nor remove it.
        const bool existed = QFileInfo::exists(file());
        EXPECT_EQ(GlobalMethods::GetUserInfo(), QStringList({SystemInformation::UserName(), QString()})) << c.name;
        EXPECT_EQ(QFileInfo::exists(file()), existed) << c.name;
        // No dialog or other window may be left open.
        EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << c.name;
    }
    EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();
    DebugLog::setObserver(nullptr);
}

TEST_F(AddressBook, WithoutACardTheEMailComesFromTheAccountPreferences)
{
    write({{1, true, QStringLiteral("Ann"), {}, {}, 0}}, {});
    const QString store = QStringLiteral("com.apple.storeagent");
    const QString online = QStringLiteral("MobileMeAccounts");
    // The first entry has no AccountID and is passed over; of the two entries that have one, the
    // earlier is returned.
    const PlistValue accounts =
        PlistValue::array({account(QStringLiteral("DisplayName"), QStringLiteral("no id")),
                           account(QStringLiteral("AccountID"), QStringLiteral("ann@me.com")),
                           account(QStringLiteral("AccountID"), QStringLiteral("later@me.com"))});

    setPreference(online, QStringLiteral("Accounts"), accounts);
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), QStringLiteral("ann@me.com"));

    // A store account, once set, is preferred to the online accounts.
    setPreference(store, QStringLiteral("AppleID"), PlistValue::fromString(QStringLiteral("ann@store.com")));
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), QStringLiteral("ann@store.com"));

    // An empty store account is an answer: the online accounts are not asked.
    setPreference(store, QStringLiteral("AppleID"), PlistValue::fromString(QString()));
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), QString());

    // "Accounts" that is not an array gives nothing.
    QFile::remove(CFPreferences::domainFile(store));
    // Puts a dictionary where the array belongs, with the store domain already removed.
    setPreference(online, QStringLiteral("Accounts"), account(QStringLiteral("AccountID"), QStringLiteral("x@me.com")));
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), QString());

    // The own card's address wins over both.
    setPreference(store, QStringLiteral("AppleID"), PlistValue::fromString(QStringLiteral("ann@store.com")));
    write({{1, true, QStringLiteral("Ann"), {}, {}, 0}}, {{1, QStringLiteral("ann@card.com")}});
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), QStringLiteral("ann@card.com"));
}

} // namespace
