#pragma once

#include "platform/core/Bundle.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// Records that a real server's directory holds and the template does not,
// written through the dscl stand-in into the test's system root (the panes
// see them at their next load):
// - group "aanoguid" ("No GUID Group") and user "nguser" ("No GUID User"),
//   neither with a GeneratedUID; the user has a value in every field the
//   user editor shows, none equal to Lee Chen's;
// - group "target" ("Target Group", with a Samba SID), whose lists name
//   those two by short name: NestedGroups "aanoguid", GroupMembers and GroupMembership
//   "nguser".
namespace GuidlessDirectory {

struct Attribute
{
    const char *name;
    QStringList values;
};

struct Record
{
    const char *path;
    bool keepsGUID; // the one dscl gives a new record
    QList<Attribute> attributes;
};

inline void dscl(const QStringList &arguments)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")),
                  QStringList{QStringLiteral("localhost")} + arguments);
    process.waitForFinished();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Creates each record with its attributes, taking away the GUID dscl gave it
// where it has none.
inline void write()
{
    const Record records[] = {
        {"/Local/Default/Groups/aanoguid", false, {{"RealName", {"No GUID Group"}}, {"PrimaryGroupID", {"7001"}}}},
        {"/Local/Default/Users/nguser",
         false,
         {{"RealName", {"No GUID User"}},
          {"UniqueID", {"7002"}},
          {"PrimaryGroupID", {"20"}},
          {"UserShell", {"/bin/tcsh"}},
          {"NFSHomeDirectory", {"/Users/nguser"}},
          {"Picture", {"/Library/User Pictures/nguser.tif"}},
          {"AuthenticationHint", {"the usual"}},
          {"SMBRID", {"1009"}},
          {"SMBSID", {"S-1-5-21-9"}},
          {"_defaultLanguage", {"de"}}}},
        {"/Local/Default/Groups/target",
         true,
         {{"RealName", {"Target Group"}},
          {"PrimaryGroupID", {"7003"}},
          {"SMBSID", {"S-1-5-21-7003"}},
          {"NestedGroups", {"aanoguid"}},
          {"GroupMembers", {"nguser"}},
          {"GroupMembership", {"nguser"}}}},
    };
    for (const Record &record : records) {
        const QString path = QLatin1String(record.path);
        dscl({QStringLiteral("-create"), path});
        for (const Attribute &attribute : record.attributes)
            dscl(QStringList{QStringLiteral("-create"), path, QLatin1String(attribute.name)} + attribute.values);
        if (!record.keepsGUID)
            dscl({QStringLiteral("-delete"), path, QStringLiteral("GeneratedUID")});
    }
}

} // namespace GuidlessDirectory
