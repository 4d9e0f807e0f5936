#include "platform/core/PlistValue.h"
#include "records/GroupQVR.h"
#include "records/SharePointQVR.h"
#include "records/UserQVR.h"
#include "tests/records/DsclStandIn.h"
#include "tests/support/TempSystem.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A record as dscl -plist -read prints it.
PlistValue printedRecord(const QString &path)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")),
                  {QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-read"), path});
    process.waitForFinished();
    return PlistValue::parse(process.readAllStandardOutput());
}

QStringList texts(const PlistValue &values)
{
    QStringList result;
    for (const PlistValue &value : values.items())
        result.append(value.string());
    return result;
}

// The texts a loader of users or groups kept for a key of the named record.
template <class R, bool (*load)(QList<R> &)> std::optional<QStringList> keptTexts(const QString &name, const char *key)
{
    QList<R> records;
    EXPECT_TRUE(load(records));
    for (const R &record : std::as_const(records)) {
        if (record.RecordName() == name)
            return record.KeptTexts(key);
    }
    ADD_FAILURE() << "no record " << name.toStdString();
    return std::nullopt;
}

} // namespace

// A Mac's records load as they always did: every key of the loaders'
// attribute tables is one that dscl prints exactly as the table writes it.
// Each key is written through dscl under the table's own name (not the
// record's names, which would rename it; the node location and the password
// only the directory writes; the template's records hold them) and read back
// by the loader.
TEST(AttributeKeys, TheStandInPrintsEveryKeyOfTheLoadersTablesAsTheTableWritesIt)
{
    TempSystem system;
    struct Node
    {
        const char *record;
        QStringList keys;
        // The texts the loader kept for a key of the record; none where the
        // record keeps no texts by key.
        std::function<std::optional<QStringList>(const QString &name, const char *key)> kept;
    };
    const QList<Node> nodes = {
        {"/Local/Default/Users/jmorgan", UserQVR::AttributeKeys(), keptTexts<UserQVR, &UserQVR::LoadUserArrayQVR>},
        {"/Local/Default/Groups/staff", GroupQVR::AttributeKeys(), keptTexts<GroupQVR, &GroupQVR::LoadGroupArrayQVR>},
        {"/Local/Default/SharePoints/Shared Folder", SharePointQVR::AttributeKeys(),
         [](const QString &, const char *) { return std::nullopt; }},
    };
    for (const Node &node : nodes) {
        const QString path = QString::fromUtf8(node.record);
        const QString name = path.section(QLatin1Char('/'), -1);
        ASSERT_FALSE(node.keys.isEmpty());
        QStringList written;
        for (const QString &key : node.keys) {
            const QString value = QStringLiteral("value of ") + key;
            if (key != QLatin1String("dsAttrTypeStandard:RecordName") &&
                DsclStandIn::run({QStringLiteral("localhost"), QStringLiteral("-create"), path, key, value}) == 0)
                written.append(key);
        }
        const PlistValue printed = printedRecord(path);
        for (const QString &key : node.keys) {
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(printed.contains(key)) << "printed as the table writes it";
            if (!written.contains(key))
                continue;
            const QStringList value{QStringLiteral("value of ") + key};
            EXPECT_EQ(texts(printed.value(key)), value);
            if (const std::optional<QStringList> kept = node.kept(name, key.toUtf8().constData())) {
                EXPECT_EQ(*kept, value) << "loaded from that key";
            }
        }
    }
}

// A full name that another program left only as "RealName" and "REALNAME"
// is no full name: the record loads with its record name and an empty full
// name, and a full name written through dscl afterwards lands in the
// record's own key beside the two, which keep their values.
TEST(AttributeKeys, AFullNameHeldOnlyInOtherSpellingsIsNoFullName)
{
    TempSystem system;
    const QString path = QStringLiteral("/Local/Default/Users/lchen");
    const auto dscl = [&path](const QStringList &arguments) {
        return DsclStandIn::run(QStringList{QStringLiteral("localhost"), arguments.at(0), path} + arguments.mid(1));
    };
    ASSERT_EQ(dscl({"-delete", "RealName"}), 0);
    ASSERT_EQ(dscl({"-create", "dsAttrTypeNative:RealName", "Other"}), 0);
    ASSERT_EQ(dscl({"-create", "dsAttrTypeNative:REALNAME", "Another"}), 0);
    const auto lchen = [] {
        QList<UserQVR> users;
        EXPECT_TRUE(UserQVR::LoadUserArrayQVR(users));
        for (const UserQVR &user : std::as_const(users)) {
            if (user.RecordName() == QLatin1String("lchen"))
                return user;
        }
        ADD_FAILURE() << "lchen is not loaded";
        return UserQVR();
    };
    UserQVR user = lchen();
    EXPECT_EQ(user.RecordNames, QStringList{QStringLiteral("lchen")});
    EXPECT_TRUE(user.RealName.isEmpty());
    EXPECT_TRUE(user.KeptTexts("dsAttrTypeStandard:RealName").isEmpty());
    EXPECT_EQ(user.GetNiceName(), QStringLiteral("lchen"));

    ASSERT_EQ(dscl({"-create", "RealName", "Lee Chen"}), 0);
    user = lchen();
    EXPECT_EQ(user.RealName, QStringLiteral("Lee Chen"));
    const PlistValue printed = printedRecord(path);
    EXPECT_EQ(texts(printed.value(QStringLiteral("dsAttrTypeNative:RealName"))), QStringList{"Other"});
    EXPECT_EQ(texts(printed.value(QStringLiteral("dsAttrTypeNative:REALNAME"))), QStringList{"Another"});
}
