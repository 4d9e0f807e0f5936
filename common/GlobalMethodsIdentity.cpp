#include "common/GlobalMethodsIdentity.h"

#include "common/ExtensionDatabase.h"
#include "common/core/CoreFoundationExtension.h"
#include "common/core/UniversalExtension.h"
#include "common/files/FolderItemSupport.h"
#include "common/prefs/CFPreferences.h"
#include "platform/core/SystemInformation.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <optional>

namespace {

const QString OwnCardQuery = QStringLiteral("select * from ZABCDRECORD WHERE ZSOURCEWHERECONTACTISME = 1");
const QString AddressQuery = QStringLiteral("select * from ZABCDEMAILADDRESS WHERE ZOWNER = ?");

// The address book's database file of the user's Mac home; null when a
// folder on the way is missing.
FolderItem addressBookFile()
{
    const FolderItem library = FolderItem(SystemInformation::HomeFolder()).child(QStringLiteral("Library"));
    return FolderItemExtension::GetSubFolderItem(library,
                                                 {QStringLiteral("Application Support"), QStringLiteral("AddressBook"),
                                                  QStringLiteral("AddressBook-v22.abcddb")});
}

// Runs the lookup on a fresh read-only connection to the database and gives
// its result; "" when there is no database or it cannot be opened. A file
// that is missing is not created, and one that is no database fails its
// queries, which then have no rows.
QString withAddressBook(const std::function<QString(QSqlDatabase &)> &lookup)
{
    const FolderItem file = addressBookFile();
    if (file.isNull() || !file.exists() || file.isDirectory())
        return {};
    static QAtomicInteger<int> connections;
    const QString connection = QStringLiteral("AddressBook-%1").arg(connections.fetchAndAddRelaxed(1));
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file.path());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            result = lookup(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

qint32 int32Value(const QVariant &value)
{
    return UniversalExtension::ToInt32(value.toDouble());
}

// The name on one own card: the organisation when the card is shown as a
// company, else the first and last name; "" when the card has none of these.
QString cardName(const QSqlRecord &card)
{
    QString first;
    QString last;
    QString organisation;
    bool company = false;
    for (int column = 0; column < card.count(); ++column) {
        const QString name = card.fieldName(column);
        const auto is = [&](const char *wanted) {
            return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
        };
        if (is("ZFIRSTNAME"))
            first = ExtensionDatabase::StringValueQVR(card.field(column));
        else if (is("ZLASTNAME"))
            last = ExtensionDatabase::StringValueQVR(card.field(column));
        else if (is("ZORGANIZATION"))
            organisation = ExtensionDatabase::StringValueQVR(card.field(column));
        else if (is("ZDISPLAYFLAGS"))
            company = int32Value(card.value(column)) == 1;
    }
    if (company)
        return organisation;
    QStringList parts;
    for (const QString &part : {first, last})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char(' '));
}

// The first non-empty address of one own card.
QString cardAddress(QSqlDatabase &db, const QSqlRecord &card)
{
    if (card.indexOf(QStringLiteral("Z_PK")) < 0)
        return {};
    QSqlQuery addresses(db);
    addresses.setForwardOnly(true);
    if (!addresses.prepare(AddressQuery))
        return {};
    addresses.addBindValue(int32Value(card.value(QStringLiteral("Z_PK"))));
    if (!addresses.exec())
        return {};
    while (addresses.next()) {
        const QString address = ExtensionDatabase::StringValueQVR(addresses.record().field(QStringLiteral("ZADDRESS")));
        if (!address.isEmpty())
            return address;
    }
    return {};
}

// The first non-empty result of `fromCard` over the own cards, in order.
QString fromOwnCards(const std::function<QString(QSqlDatabase &, const QSqlRecord &)> &fromCard)
{
    return withAddressBook([&](QSqlDatabase &db) {
        QSqlQuery cards(db);
        cards.setForwardOnly(true);
        if (!cards.exec(OwnCardQuery))
            return QString();
        while (cards.next()) {
            const QString found = fromCard(db, cards.record());
            if (!found.isEmpty())
                return found;
        }
        return QString();
    });
}

QString preferenceText(const PlistValue &value)
{
    return CoreFoundationExtension::ToStringQVR(value, QString(), false, false);
}

// The first online account that names itself; none when there is none.
std::optional<QString> onlineAccount()
{
    const PlistValue accounts =
        CFPreferences::copyAppValue(QStringLiteral("Accounts"), QStringLiteral("MobileMeAccounts"));
    if (accounts.kind() != PlistValue::Kind::Array)
        return std::nullopt;
    for (const PlistValue &account : accounts.items()) {
        if (account.kind() != PlistValue::Kind::Dictionary || !account.contains(QStringLiteral("AccountID")))
            continue;
        const PlistValue id = account.value(QStringLiteral("AccountID"));
        if (!id.isNil())
            return preferenceText(id);
    }
    return std::nullopt;
}

} // namespace

namespace GlobalMethods {

QStringList GetUserInfo()
{
    const QString name = GetUserNameWithoutApproval();
    return {name, GetUserEMailWithoutApproval()};
}

QString GetUserNameWithoutApproval()
{
    const QString fromCard = fromOwnCards([](QSqlDatabase &, const QSqlRecord &card) { return cardName(card); });
    return fromCard.isEmpty() ? SystemInformation::UserName() : fromCard;
}

QString GetUserEMailWithoutApproval()
{
    const QString fromCard = fromOwnCards(cardAddress);
    if (!fromCard.isEmpty())
        return fromCard;
    const PlistValue storeAccount =
        CFPreferences::copyAppValue(QStringLiteral("AppleID"), QStringLiteral("com.apple.storeagent"));
    if (!storeAccount.isNil())
        return preferenceText(storeAccount);
    return onlineAccount().value_or(QString());
}

} // namespace GlobalMethods
