/*
 * Checks the maker's menu that startup adds to the menu bar. It is built from preference domains
 * whose identifiers carry the maker's prefix, matched to applications under a scripted system
 * root. The fixture rebuilds that root for each test: it clears Applications, writes an Info.plist
 * for a running bundle and points the program's bundle at it through a BundleOverride. Installed
 * applications get a shell-script executable that writes a marker file, so a launch shows as that
 * file appearing. Each test calls Startup::StandardInitialize_CreateVorlekMenu before BuildBar,
 * and the menu table is reset around every test.
 */
#include "tests/shell/ShellFixture.h"

#include "kit/window/WindowQVR.h"
#include "platform/core/LaunchServices.h"
#include "platform/core/PlistValue.h"
#include "shell/StartupVorlekMenu.h"
#include "shell/VorlekAppMenuItemQVR.h"
#include "shell/menuMain.h"
#include "tests/support/ScriptedBundle.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Writes a bundle information plist; an empty executable leaves out CFBundleExecutable, giving a
// bundle with nothing to launch. ASSERT_TRUE here ends only this helper, not the calling test.
void writeInfo(const QString &path, const QString &identifier, const QString &executable)
{
    PlistValue info = PlistValue::dictionary();
    info.insert(QStringLiteral("CFBundleIdentifier"), PlistValue::fromString(identifier));
    if (!executable.isEmpty())
        info.insert(QStringLiteral("CFBundleExecutable"), PlistValue::fromString(executable));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(info.toXml());
}

// The script records that it ran by writing "started" into the marker path; owner read, write and
// execute bits make it launchable.
void writeScript(const QString &path, const QString &marker)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool appears(const QString &path)
{
    // Polls for up to 30 seconds while processing events, since a launched process writes its
    // marker asynchronously.
    return QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 30000);
}

// A system root with applications, a preferences folder with domains, and a
// running bundle "Ferrolin" of its own.
class MakerMenuTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Resets the table before anything is built so a maker menu from an earlier test is not
        // carried over.
        menuMain::Instance().ResetTable();
        QDir(system().path(QStringLiteral("/Applications"))).removeRecursively();
        QDir().mkpath(running());
        // The running bundle has an identifier but no executable.
        writeInfo(running() + QStringLiteral("/Info.plist"), QStringLiteral("com.vorleksw.Ferrolin"), QString());
        m_bundle = std::make_unique<BundleOverride>(running());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the bundle override goes first, then the table, then the shared
        // fixture.
        m_bundle.reset();
        menuMain::Instance().ResetTable();
        ShellFixture::TearDown();
    }

    QString running() const { return m_scratch.path() + QStringLiteral("/Ferrolin"); }
    QString marker(const QString &name) const { return m_scratch.path() + QLatin1Char('/') + name; }
    QString application(const QString &name) const
    {
        return system().path(QStringLiteral("/Applications/") + name + QStringLiteral(".app"));
    }

    // An application under the root whose executable writes the marker.
    void install(const QString &name, const QString &identifier, const QString &executable = QStringLiteral("run"))
    {
        writeInfo(application(name) + QStringLiteral("/Contents/Info.plist"), identifier, executable);
        writeScript(application(name) + QStringLiteral("/Contents/MacOS/run"), marker(name));
    }

    void hasPreferences(const QStringList &ids)
    {
        for (const QString &id : ids) {
            // Each id becomes an empty dictionary plist in the preferences folder, which is enough
            // for the domain to count.
            QFile file(system().preferences() + QLatin1Char('/') + id + QStringLiteral(".plist"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(PlistValue::dictionary().toXml());
        }
    }

    // The maker's menu of a bar built now: (caption, checked) of each item.
    static QStringList makerItems(QMenuBar *bar)
    {
        // Returns an empty list when the bar has no maker menu; the star marks a checked item and
        // is not part of the caption.
        QStringList items;
        QAction *menu = menuMain::FindItem(bar, QStringLiteral("VorlekMenu"));
        if (!menu)
            return items;
        for (const QAction *item : menu->menu()->actions())
            items << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        return items;
    }

    QTemporaryDir m_scratch;
    std::unique_ptr<BundleOverride> m_bundle;
};

TEST_F(MakerMenuTest, ListsEachOfTheMakersApplicationsOnceTheRunningOneChecked)
{
    install(QStringLiteral("Other Tool"), QStringLiteral("com.vorleksw.OtherTool"));
    install(QStringLiteral("Archiver"), QStringLiteral("com.vorleksw.archiver"));
    install(QStringLiteral("R&D"), QStringLiteral("com.vorleksw.rd"));
    install(QStringLiteral("Stranger"), QStringLiteral("com.example.stranger"));
    // The domains cover each filter. Two case variants of OtherTool give one item, and the
    // upper-case Archiver domain still matches. Missing has no installed application, the
    // stranger's prefix differs, and the x-prefixed id does not start with the maker's prefix.
    hasPreferences({"com.vorleksw.Ferrolin", "com.vorleksw.OtherTool", "com.VORLEKSW.othertool",
                    "COM.VORLEKSW.ARCHIVER", "com.vorleksw.rd", "com.vorleksw.Missing", "com.example.stranger",
                    "xcom.vorleksw.archiver"});
    Startup::StandardInitialize_CreateVorlekMenu();

    WindowQVR window;
    QMenuBar *bar = menuMain::Instance().BuildBar(&window);
    // Five standard menus plus the maker's menu, which comes last.
    ASSERT_EQ(bar->actions().size(), 6);
    QAction *menu = bar->actions().last();
    EXPECT_EQ(menu->text(), "Vorlek");
    // Items sort by caption, and the ampersand in R&D is doubled so Qt shows it literally instead
    // of taking it as a mnemonic.
    EXPECT_EQ(makerItems(bar), QStringList({"Archiver", "Ferrolin *", "Other Tool", "R&&D"}));
    menuMain::Instance().EnableMenuItems(bar);
    for (const QAction *item : menu->menu()->actions()) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        const auto *maker = qobject_cast<const VorlekAppMenuItemQVR *>(item);
        ASSERT_TRUE(maker);
        EXPECT_TRUE(maker->BundleUID.startsWith("com.vorleksw", Qt::CaseInsensitive));
    }
}

TEST_F(MakerMenuTest, AnotherCopyOfTheProgramIsNotChecked)
{
    // The running program is a copy elsewhere whose information names no
    // identifier.
    m_bundle.reset();
    // The override points at a folder with no Info.plist, so the running program has no identifier
    // to match the installed copy against.
    m_bundle = std::make_unique<BundleOverride>(marker(QStringLiteral("elsewhere")));
    install(QStringLiteral("Ferrolin"), QStringLiteral("com.vorleksw.Ferrolin"));
    hasPreferences({"com.vorleksw.Ferrolin"});
    Startup::StandardInitialize_CreateVorlekMenu();
    WindowQVR window;
    EXPECT_EQ(makerItems(menuMain::Instance().BuildBar(&window)), QStringList({"Ferrolin"}));
}

// Installed, the program runs from lib/ferrolin: its own item takes the name
// from its bundle information, and the folder's name only when that has none.
TEST_F(MakerMenuTest, TheRunningProgramIsNamedByItsBundleInformation)
{
    const QString installed = m_scratch.path() + QStringLiteral("/lib/ferrolin");
    m_bundle.reset();
    m_bundle = std::make_unique<BundleOverride>(installed);
    hasPreferences({"com.vorleksw.Ferrolin"});
    // The first round names the bundle. The second leaves CFBundleName out, so the caption falls
    // back to the folder name as written, in lower case.
    for (const auto &[bundleName, caption] : {std::pair{"Ferrolin", "Ferrolin *"}, {"", "ferrolin *"}}) {
        PlistValue info = PlistValue::dictionary();
        info.insert(QStringLiteral("CFBundleIdentifier"),
                    PlistValue::fromString(QStringLiteral("com.vorleksw.Ferrolin")));
        if (*bundleName)
            info.insert(QStringLiteral("CFBundleName"), PlistValue::fromString(QLatin1String(bundleName)));
        QDir().mkpath(installed);
        QFile file(installed + QStringLiteral("/Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(info.toXml());
        file.close();
        // Each round resets the table so the second build does not keep the first round's menu.
        menuMain::Instance().ResetTable();
        Startup::StandardInitialize_CreateVorlekMenu();
        WindowQVR window;
        EXPECT_EQ(makerItems(menuMain::Instance().BuildBar(&window)), QStringList{QLatin1String(caption)});
    }
}

TEST_F(MakerMenuTest, WithoutAMatchTheBarKeepsItsFiveMenus)
{
    install(QStringLiteral("Stranger"), QStringLiteral("com.example.stranger"));
    hasPreferences({"com.example.stranger", "com.vorleksw.Missing"});
    // Removes any preference file for the running program so it cannot supply a match; with no
    // match, no maker menu is appended.
    QFile::remove(system().preferences() + QStringLiteral("/com.vorleksw.Ferrolin.plist"));
    Startup::StandardInitialize_CreateVorlekMenu();
    WindowQVR window;
    EXPECT_EQ(menuMain::Instance().BuildBar(&window)->actions().size(), 5);
}

TEST_F(MakerMenuTest, ChoosingAnApplicationStartsItsExecutable)
{
    install(QStringLiteral("Other Tool"), QStringLiteral("com.vorleksw.OtherTool"));
    hasPreferences({"com.vorleksw.OtherTool"});
    Startup::StandardInitialize_CreateVorlekMenu();
    WindowQVR window;
    QMenuBar *bar = menuMain::Instance().BuildBar(&window);
    menuMain::Instance().EnableMenuItems(bar);
    QAction *item = nullptr;
    for (QAction *candidate : menuMain::FindItem(bar, QStringLiteral("VorlekMenu"))->menu()->actions()) {
        if (candidate->text() == QLatin1String("Other Tool"))
            item = candidate;
    }
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(appears(marker(QStringLiteral("Other Tool"))));
}

TEST_F(MakerMenuTest, ChoosingTheRunningProgramBringsItsWindowsForward)
{
    hasPreferences({"com.vorleksw.Ferrolin"});
    Startup::StandardInitialize_CreateVorlekMenu();
    auto *window = new WindowQVR;
    QMenuBar *bar = menuMain::Instance().BuildBar(window);
    window->show();
    // Clears the active window first, so the activation awaited below can only come from
    // triggering the item.
    QApplication::setActiveWindow(nullptr);
    QAction *item = menuMain::FindItem(bar, QStringLiteral("VorlekMenu"))->menu()->actions().first();
    ASSERT_EQ(item->text(), "Ferrolin");
    item->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
}

TEST_F(MakerMenuTest, StartsOnlyAPlainExecutableInsideTheBundle)
{
    const QString outside = m_scratch.path() + QStringLiteral("/outside.sh");
    writeScript(outside, marker(QStringLiteral("outside")));
    struct Case
    {
        const char *name;
        const char *executable;
    };
    // Each case avoids a plain file under Contents/MacOS: a relative path climbing to
    // Contents/run-up, a bare "..", a symbolic link to a script outside the bundle, and no
    // executable at all.
    const Case cases[] = {{"Climber", "../run-up"}, {"Dotted", ".."}, {"Linked", "link"}, {"Nameless", ""}};
    for (const Case &c : cases) {
        const QString app = application(QString::fromLatin1(c.name));
        writeInfo(app + QStringLiteral("/Contents/Info.plist"), QStringLiteral("com.vorleksw.x"),
                  QString::fromLatin1(c.executable));
        // run-up also writes the outside marker, so a launch that followed "../run-up" would fail
        // the final check.
        writeScript(app + QStringLiteral("/Contents/run-up"), marker(QStringLiteral("outside")));
        QDir().mkpath(app + QStringLiteral("/Contents/MacOS"));
        QFile::link(outside, app + QStringLiteral("/Contents/MacOS/link"));
        QString error;
        EXPECT_FALSE(LaunchServices::Launch(FolderItem(app), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // Gives any wrongly started process time to write the marker before its absence is checked.
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(marker(QStringLiteral("outside"))));
}

} // namespace
