#pragma once

#include "kit/sidebar/SidebarListbox.h"
#include "panes/lists/ccUsers.h"
#include "panes/user_editor/ccUserDetails.h"
#include "tests/panes/GroupsFixture.h"
#include "tests/panes/ListRowPoint.h"
#include "tests/panes/MainWindowPaneFixture.h"
#include "tests/records/DsclStandIn.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

// Users and groups stored with values as another program writes them, shown
// in their editors on a fresh simulated Mac and saved through the real
// fl_task and the stand-ins.
namespace PrintedSaves {

inline const QString LeePath = QStringLiteral("/Local/Default/Users/lchen");
inline const QString StaffPath = QStringLiteral("/Local/Default/Groups/staff");
inline const QString LeeGUID = QStringLiteral("DA90392F-2831-4B30-A6DF-79969DA328C5");
inline const QString RootGUID = QStringLiteral("90C1D815-2E17-43E6-B84C-39F023D2CB79");
inline const QString Shadow = QStringLiteral(";ShadowHash;HASHLIST:<SALTED-SHA512-PBKDF2>");
inline const QString Kerberos = QStringLiteral(";Kerberosv5;;lchen@LKDC\r\n");

using Attributes = QList<std::pair<QString, QStringList>>;

// Writes the attributes into the record as another program would.
inline void store(const QString &path, const Attributes &attributes)
{
    for (const auto &[attribute, values] : attributes)
        ASSERT_EQ(DsclStandIn::run(
                      QStringList{QStringLiteral("localhost"), QStringLiteral("-create"), path, attribute} + values),
                  0)
            << attribute.toStdString();
}

// Every attribute holds those values, byte for byte.
inline void expectStored(const QString &path, const Attributes &attributes)
{
    for (const auto &[attribute, values] : attributes)
        EXPECT_EQ(DsclStandIn::printed(path, attribute), values) << attribute.toStdString();
}

// The attributes of a record file (by the keys the file uses), each with
// the bytes that hold its values in the file (as Latin-1, one character a
// byte).
inline QMap<QString, QString> fileAttributes(const QString &file)
{
    QFile record(file);
    EXPECT_TRUE(record.open(QIODevice::ReadOnly)) << file.toStdString();
    // Latin-1 keeps every byte as one character.
    const QString text = QString::fromLatin1(record.readAll());
    static const QRegularExpression entry(QStringLiteral("<key>([^<]*)</key>\\s*(<array>.*?</array>|<array/>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QString> attributes;
    for (const QRegularExpressionMatch &match : entry.globalMatch(text))
        attributes.insert(match.captured(1), match.captured(2));
    return attributes;
}

// The record file after a save holds every attribute but the changed ones
// (by the file's keys) with the bytes it held before.
inline void expectFileKept(const QMap<QString, QString> &before, const QMap<QString, QString> &after,
                           const QStringList &changed)
{
    QMap<QString, QString> kept = before, now = after;
    for (const QString &key : changed) {
        kept.remove(key);
        now.remove(key);
    }
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_EQ(now, kept);
}

// Clicks the first row of the list whose text starts with name (a name
// holding a line end shows it).
inline void clickNamed(SidebarListbox *list, const QString &name)
{
    for (qint32 row = 0; row < list->ListCount(); ++row) {
        if (list->Cell(row, 0).startsWith(name)) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row));
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

// Replaces the text of a field as a user would.
inline void retype(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

class UserSaves : public MainWindowPaneFixture
{
protected:
    void LoadPane() override { pane()->LoadUserList(QString()); }
    ccUsers *pane() const { return window->ccUserSettings1(); }
    ccUserDetails *editor() const { return pane()->myUserDetails(); }
    QString recordFile() const
    {
        return system.path(QStringLiteral("/var/db/dslocal/nodes/Default/users/lchen.plist"));
    }

    // Lee Chen stored with the attributes, shown in the editor.
    void showLee(const Attributes &attributes)
    {
        store(LeePath, attributes);
        pane()->LoadUserList(QString());
        clickNamed(pane()->lstUsers(), QStringLiteral("Lee"));
        ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    }
    // The default language typed anew, then Save.
    void saveWithLanguage()
    {
        editor()->grpShareDetails()->setCurrentIndex(3);
        retype(editor()->txtDefaultLanguage(), QStringLiteral("fr"));
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
};

class GroupSaves : public GroupsFixture
{
protected:
    QString recordFile() const
    {
        return system.path(QStringLiteral("/var/db/dslocal/nodes/Default/groups/staff.plist"));
    }

    // Staff stored with the attributes, shown in the editor.
    void showStaff(const Attributes &attributes)
    {
        store(StaffPath, attributes);
        pane()->LoadGroupList(QString());
        clickNamed(list(), QStringLiteral("Staff"));
        ASSERT_EQ(editor()->panMain()->currentIndex(), 1);
    }
    // The Samba SID typed anew, then Save.
    void saveWithSID()
    {
        retype(editor()->txtSMBSID(), QStringLiteral("S-1-5-32-547"));
        QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton);
    }
};

} // namespace PrintedSaves
