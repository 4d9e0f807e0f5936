/*
 * Tests the advanced pane of the Preferences window. They check what the pane shows from the
 * preference store, how its tabs and controls are laid out and translated, and that each box and
 * field writes its own key as soon as it changes. They also check that the proxy settings reach a
 * live HTTP socket. Each test opens the window through the application with reopen(), switches
 * tabs by clicking the tab bar, and drives the controls with simulated mouse and key events.
 * Results are read back from the store with storedKeys() and stored(), and LineServer stands in
 * for both the web server and a proxy.
 */
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndPreferences.h"
#include "common/net/HTTPSocketQVR.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/text/TextFieldUndo.h"
#include "panes/advanced/ccDebugSettings.h"
#include "tests/app_windows/WindowsFixture.h"
#include "tests/support/HttpRequests.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QTranslator>

#include <functional>
#include <optional>
#include <ostream>

// googletest calls a PrintTo overload to print values in failure messages. This one gives a
// QVariant's type name and text, or "none" when it is invalid, so a mismatch between stored values
// can be read.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isValid() ? value.typeName() + std::string(" ") + value.toString().toStdString() : "none");
}

namespace {

// The twelve keys the pane writes.
const QStringList Keys = {"EnableLiveSearch",
                          "ResolveFileLocationsExtensively",
                          "CompletedInitialSetup",
                          "WebNoticesCheckEnabled",
                          "AppStoreRateDontAskAgain",
                          "AppStoreRateHasRated",
                          "ShowUnsupportedWarning",
                          "ShowDebugMenu",
                          "UltraDebugMode",
                          "ProxyEnabled",
                          "ProxyAddress",
                          "ProxyPort"};

// What the store holds under each of the twelve keys (invalid: nothing).
QMap<QString, QVariant> storedKeys()
{
    // Each key maps to the store's value, or to an invalid QVariant where nothing is stored.
    // Comparing a snapshot taken before an action with one taken after catches a write to any of
    // the twelve keys, not only the expected one.
    QMap<QString, QVariant> stored;
    for (const QString &key : Keys)
        stored.insert(key, CorePreferences::AppGetKeyQVR(CorePreferences::ApplicationId, key));
    return stored;
}

QVariant stored(const QString &key)
{
    // Reads one key straight from the application store, not from the pane. Callers pass both
    // literal names and PreferenceKeys constants.
    return CorePreferences::AppGetKeyQVR(CorePreferences::ApplicationId, key);
}

// A web server on 127.0.0.1 that answers every request with the same body
// and keeps each request line: the maker's server or an HTTP proxy.
class LineServer
{
public:
    // Listening without a port lets the system choose a free one, which port() reads back.
    explicit LineServer(QByteArray body) : m_body(std::move(body))
    {
        // A failed listen is recorded as a test failure, but construction still goes on.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several queued connections, so all pending
            // sockets are drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    // Holds the first line of each request, in arrival order. Tests count the entries before and
    // after a request to tell which server received it.
    QList<QByteArray> requestLines;

private:
    void serve(QTcpSocket *socket)
    {
        // The buffer is shared by the lambda's copies, so bytes from several readyRead signals
        // accumulate. The loop then answers each request that takeHttpRequest returns from it.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            while (const std::optional<QByteArray> request = takeHttpRequest(*buffer)) {
                // Keeps only the text before the first carriage return, e.g. "GET /webnotices.php
                // HTTP/1.1".
                requestLines.append(request->left(request->indexOf('\r')));
                // Content-Length tells the client where the body ends. The body is fixed per
                // server, so a reply of "direct" or "proxied" shows which server answered.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                              "\r\nContent-Type: text/plain\r\n\r\n" + m_body);
            }
        });
        // Frees each socket once its peer disconnects, rather than leaving it until the server is
        // destroyed.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QByteArray m_body;
};

// The Preferences window as the program opens it, on the advanced pane.
class AdvancedSettingsFixture : public WindowsFixture
{
protected:
    // Asks the application to show Preferences, then searches the top-level widgets for a window
    // that ClosedForSureQVR does not mark as closed. ChangeTitle(2, false) switches it to the pane
    // whose ccDebugSettings1() the tests use. It returns nullptr when no such window exists, and
    // every test asserts against that.
    wndPreferences *open()
    {
        CoreApplication::ShowPreferencesWindow(false);
        for (QWidget *each : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<wndPreferences *>(each);
            if (window && !window->ClosedForSureQVR) {
                window->ChangeTitle(2, false);
                return window;
            }
        }
        return nullptr;
    }

    // A fresh window's pane, the earlier window closed.
    ccDebugSettings *reopen()
    {
        // The window member is a QPointer, so it is null once an earlier window has been deleted.
        if (window)
            window->close();
        // Runs the pending deferred deletions so the old window is gone before open() searches.
        // Without this, open() could return the old window and its already-loaded pane.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = open();
        return window ? window->ccDebugSettings1() : nullptr;
    }

    // Switches tabs with a real click on the tab's centre, the way a user does. Processing events
    // lets the switch take effect, and the assertion proves the click landed on the intended tab.
    void showTab(ccDebugSettings *pane, int tab)
    {
        QTabBar *bar = pane->tabAdvanced()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(pane->tabAdvanced()->currentIndex(), tab);
    }

    // A click on the box itself, not on the empty end of its row.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Replaces a field's text as a user does: select all, then type (an
    // empty text deletes the selection).
    static void type(TextFieldUndo *field, const QString &text)
    {
        // Ctrl+A selects the whole text, which the next keys then replace. Each typed key is a
        // separate edit, so the store sees every intermediate value.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // Null before the first reopen() and after the window is deleted.
    QPointer<wndPreferences> window;
};

// Index of "Web" in the tab captions General, App Store, Errors, Debugging, Web.
constexpr int WebTab = 4;

} // namespace

// With nothing stored, the pane must show its built-in defaults and load them without writing any
// of them back.
TEST_F(AdvancedSettingsFixture, AnEmptyStoreShowsTheDefaultsAndLoadingWritesNothing)
{
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    // Each box paired with the state it must show when its key is absent.
    const std::pair<QCheckBox *, bool> boxes[] = {
        {pane->chkEnableLiveSearch(), true},          {pane->chkResolveFileLocationsExtensively(), false},
        {pane->chkCompletedInitialSetup(), false},    {pane->chkWebNoticesCheckEnabled(), true},
        {pane->chkAppStoreRateDontAskAgain(), false}, {pane->chkAppStoreRateHasRated(), false},
        {pane->chkShowUnsupportedWarning(), true},    {pane->chkShowDebugMenu(), false},
        {pane->chkUltraDebugMode(), false},           {pane->chkEnableProxy(), false},
    };
    for (const auto &[box, checked] : boxes)
        EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
    EXPECT_EQ(pane->txtProxyAddress()->text(), QString());
    // The port shows 80 even though no port is stored.
    EXPECT_EQ(pane->txtProxyPort()->text(), QStringLiteral("80"));
    // Both proxy fields stay disabled because the proxy box is unticked.
    EXPECT_FALSE(pane->txtProxyAddress()->isEnabled());
    EXPECT_FALSE(pane->txtProxyPort()->isEnabled());
    // assigning_values must be back to false once the pane has loaded.
    EXPECT_FALSE(pane->assigning_values);
    // Every key is still absent, so showing the defaults wrote nothing.
    for (const auto &[key, value] : storedKeys().asKeyValueRange())
        EXPECT_FALSE(value.isValid()) << key.toStdString();
}

TEST_F(AdvancedSettingsFixture, TheProxyFieldsFollowTheStoredProxySwitch)
{
    // nullopt means ProxyEnabled is never stored, and SCOPED_TRACE reports it as -1. It must come
    // first: nothing here removes the key once a later case has stored it.
    const std::optional<bool> cases[] = {std::nullopt, false, true};
    for (const std::optional<bool> &enabled : cases) {
        SCOPED_TRACE(enabled ? int(*enabled) : -1);
        if (enabled)
            CorePreferences::SetPrefsValue(PreferenceKeys::ProxyEnabled, *enabled, false);
        CorePreferences::SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("proxy.example"));
        // The port is stored as "0080" so the test can tell the shown number from the stored text.
        CorePreferences::SetPrefsValue(PreferenceKeys::ProxyPort, QStringLiteral("0080"));
        // Snapshot taken before the window opens, compared after loading to prove that loading
        // writes nothing.
        const QMap<QString, QVariant> before = storedKeys();
        ccDebugSettings *pane = reopen();
        ASSERT_NE(pane, nullptr);
        // An absent switch counts as off.
        const bool on = enabled.value_or(false);
        EXPECT_EQ(pane->chkEnableProxy()->isChecked(), on);
        EXPECT_EQ(pane->txtProxyAddress()->isEnabled(), on);
        EXPECT_EQ(pane->txtProxyPort()->isEnabled(), on);
        EXPECT_EQ(pane->txtProxyAddress()->text(), QStringLiteral("proxy.example"));
        // The number of the stored text, in decimal.
        EXPECT_EQ(pane->txtProxyPort()->text(), QStringLiteral("80"));
        EXPECT_EQ(storedKeys(), before);
    }
}

TEST_F(AdvancedSettingsFixture, TabsControlsAndTextsStandAsDesigned)
{
    // A pane built outside the window already has its proxy fields disabled before anything is
    // loaded.
    ccDebugSettings built;
    EXPECT_FALSE(built.txtProxyAddress()->isEnabled());
    EXPECT_FALSE(built.txtProxyPort()->isEnabled());

    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->height(), 441);
    QTabWidget *tabs = pane->tabAdvanced();
    // The tab widget's rectangle within the pane, in pixels.
    EXPECT_EQ(tabs->geometry(), QRect(20, 6, 441, 415));
    const QStringList captions = {"General", "App Store", "Errors", "Debugging", "Web"};
    ASSERT_EQ(tabs->count(), captions.size());
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_EQ(tabs->tabText(tab), captions.at(tab));

    struct Placed
    {
        QWidget *control;
        int tab;
        QRect rect;
        QString text;
    };
    // The "text" property serves check boxes, labels and fields alike. A widget without that
    // property yields an empty string.
    const auto textOf = [](const QWidget *control) { return control->property("text").toString(); };
    // Each entry gives the control, the tab that holds it, its rectangle in pane coordinates, and
    // its text.
    const Placed placed[] = {
        {pane->chkEnableLiveSearch(), 0, {32, 47, 417, 20}, "Live search"},
        {pane->lblSmallInfo(0),
         0,
         {52, 71, 397, 28},
         "When searching a list will search live instead of waiting "
         "for the enter key to be pressed."},
        {pane->chkResolveFileLocationsExtensively(), 0, {32, 103, 417, 20}, "Resolve file locations extensively"},
        {pane->lblSmallInfo(1),
         0,
         {52, 127, 397, 28},
         "Will go above and beyond the call of duty when trying to "
         "locate files. Will mount disks, connect to servers, etc. to "
         "try and find them."},
        {pane->chkCompletedInitialSetup(), 0, {32, 159, 417, 20}, "Initial setup complete"},
        {pane->lblSmallInfo(2),
         0,
         {52, 183, 397, 28},
         "Unchecking this box will prompt the user with the initial "
         "setup dialog on the next restart (non-App Store copies only)."},
        {pane->chkAppStoreRateDontAskAgain(), 1, {32, 47, 417, 20}, "Do not ask to rate product again"},
        {pane->lblSmallInfo(5),
         1,
         {52, 71, 397, 28},
         "Will no longer ask the user to rate the product on the App "
         "Store after a period of time passes."},
        {pane->chkAppStoreRateHasRated(), 1, {32, 103, 417, 20}, "User has rated this product on App Store"},
        {pane->lblSmallInfo(6),
         1,
         {52, 127, 397, 28},
         "If the user has clicked the button to rate this app on the "
         "App Store. Enabling this feature will prevent the prompt "
         "from being shown again."},
        {pane->chkShowUnsupportedWarning(), 2, {32, 47, 416, 20}, "Alert if being run on an unsupported system"},
        {pane->lblSmallInfo(12),
         2,
         {52, 71, 396, 28},
         "Will display a warning if the application is being run on "
         "an operating system which is not offically supported."},
        {pane->chkShowDebugMenu(), 3, {32, 47, 417, 20}, "Debugging mode"},
        {pane->lblSmallInfo(13),
         3,
         {52, 71, 397, 42},
         "May require a restart. Will show more errors and log more "
         "detail to the system console and show this panel in "
         "Preferences. Additionally, a Debug menu might be shown."},
        {pane->chkUltraDebugMode(), 3, {32, 117, 417, 20}, "Ultra debugging mode"},
        {pane->chkWebNoticesCheckEnabled(), 4, {32, 47, 417, 20}, "Allow checking for web notices"},
        {pane->lblSmallInfo(3),
         4,
         {53, 71, 396, 28},
         "Web notices are news items from Vorlek Software's web server "
         "that are displayed in-program as they become available."},
        {pane->chkEnableProxy(), 4, {32, 103, 417, 20}, "Enable proxy support for HTTP Sockets"},
        {pane->lblSmallInfo(14),
         4,
         {53, 127, 396, 28},
         "Used when checking for web notices, software updates, "
         "reporting bugs, and virtually any other time this product "
         "needs to connect to the web."},
        {pane->lblBigInfo(2), 4, {53, 170, 60, 17}, "Address:"},
        {pane->txtProxyAddress(), 4, {121, 167, 217, 22}, ""},
        {pane->lblBigInfo(3), 4, {350, 170, 33, 17}, "Port:"},
        {pane->txtProxyPort(), 4, {391, 167, 58, 22}, "80"},
    };
    for (const Placed &each : placed) {
        ASSERT_NE(each.control, nullptr) << each.text.toStdString();
        SCOPED_TRACE(each.control->objectName().toStdString() + " " + each.text.toStdString());
        // Each control is measured with its own tab shown, as a user would see it.
        showTab(pane, each.tab);
        EXPECT_TRUE(tabs->widget(each.tab)->isAncestorOf(each.control));
        // mapTo gives the control's top-left corner in pane coordinates. Combined with its size,
        // it must match the listed rectangle exactly.
        EXPECT_EQ(QRect(each.control->mapTo(pane, QPoint(0, 0)), each.control->size()), each.rect);
        EXPECT_EQ(textOf(each.control), each.text);
    }
    // The two arrays hold only their members.
    EXPECT_EQ(pane->lblSmallInfo(4), nullptr);
    // lblBigInfo only has entries 2 and 3 here. Index 0 yields null.
    EXPECT_EQ(pane->lblBigInfo(0), nullptr);
    // The mask keeps only the horizontal flags, so a vertical alignment does not affect the check.
    EXPECT_EQ(pane->lblBigInfo(2)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(pane->lblSmallInfo(13)->wordWrap());
    // Focus runs from the tab bar through each page's rows in order.
    const QStringList focusOrder = {"chkEnableLiveSearch",       "chkResolveFileLocationsExtensively",
                                    "chkCompletedInitialSetup",  "chkAppStoreRateDontAskAgain",
                                    "chkAppStoreRateHasRated",   "chkShowUnsupportedWarning",
                                    "chkShowDebugMenu",          "chkUltraDebugMode",
                                    "chkWebNoticesCheckEnabled", "chkEnableProxy",
                                    "txtProxyAddress",           "txtProxyPort"};
    QStringList chain;
    // Walks the focus chain from the tab bar and records each listed control the first time it is
    // met, skipping other widgets. The 100-step cap ends the walk if the chain cycles before every
    // name is found.
    QWidget *next = tabs->tabBar();
    for (int step = 0; step < 100 && chain.size() < focusOrder.size(); ++step) {
        next = next->nextInFocusChain();
        if (focusOrder.contains(next->objectName()) && !chain.contains(next->objectName()))
            chain.append(next->objectName());
    }
    EXPECT_EQ(chain, focusOrder);
    // Switching tabs wrote nothing.
    for (const auto &[key, value] : storedKeys().asKeyValueRange())
        EXPECT_FALSE(value.isValid()) << key.toStdString();
}

TEST_F(AdvancedSettingsFixture, TextsComeTranslatedWhereATranslationExistsElseInEnglish)
{
    // Translates only one source text in one context. The empty string returned for everything
    // else means no translation, so Qt falls back to the English source.
    class OneTranslation : public QTranslator
    {
    public:
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            return QByteArray(context) == "Ferrolin" && QByteArray(source) == "ccDebugSettings.kGUI_LiveSearch"
                       ? QStringLiteral("Live-Suche")
                       : QString();
        }
        // Reports itself as not empty, since no translation file is loaded into it.
        bool isEmpty() const override { return false; }
    };
    {
        // Built before the translator is installed, so it must show English.
        ccDebugSettings untranslated;
        EXPECT_EQ(untranslated.chkEnableLiveSearch()->text(), QStringLiteral("Live search"));
        EXPECT_EQ(untranslated.tabAdvanced()->tabText(4), QStringLiteral("Web"));
    }
    OneTranslation translation;
    QCoreApplication::installTranslator(&translation);
    // Texts are set when the pane is built, so removing the translator afterwards leaves the
    // translated one in place.
    ccDebugSettings translated;
    QCoreApplication::removeTranslator(&translation);
    EXPECT_EQ(translated.chkEnableLiveSearch()->text(), QStringLiteral("Live-Suche"));
    // A text the translator does not know stays in English.
    EXPECT_EQ(translated.chkUltraDebugMode()->text(), QStringLiteral("Ultra debugging mode"));
    EXPECT_EQ(ccDebugSettings::kGUI_Port(QStringLiteral("xx")), QStringLiteral("Port:"));
}

TEST_F(AdvancedSettingsFixture, EveryBoxWritesItsOwnKeyAtOnce)
{
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    // Each box paired with the tab that holds it and the key it writes.
    const std::tuple<QCheckBox *, int, const char *> boxes[] = {
        {pane->chkEnableLiveSearch(), 0, "EnableLiveSearch"},
        {pane->chkResolveFileLocationsExtensively(), 0, "ResolveFileLocationsExtensively"},
        {pane->chkCompletedInitialSetup(), 0, "CompletedInitialSetup"},
        {pane->chkAppStoreRateDontAskAgain(), 1, "AppStoreRateDontAskAgain"},
        {pane->chkAppStoreRateHasRated(), 1, "AppStoreRateHasRated"},
        {pane->chkShowUnsupportedWarning(), 2, "ShowUnsupportedWarning"},
        {pane->chkShowDebugMenu(), 3, "ShowDebugMenu"},
        {pane->chkUltraDebugMode(), 3, "UltraDebugMode"},
        {pane->chkWebNoticesCheckEnabled(), 4, "WebNoticesCheckEnabled"},
        {pane->chkEnableProxy(), 4, "ProxyEnabled"},
    };
    for (const auto &[box, tab, key] : boxes) {
        SCOPED_TRACE(key);
        showTab(pane, tab);
        // Two rounds flip each box both ways, so writing true and writing false are both checked.
        for (int round = 0; round < 2; ++round) {
            QMap<QString, QVariant> expected = storedKeys();
            const bool checked = !box->isChecked();
            // Only this box's key may change. The whole-map comparison fails on a write to any
            // other key.
            expected.insert(QString::fromLatin1(key), checked);
            click(box);
            EXPECT_EQ(box->isChecked(), checked);
            EXPECT_EQ(storedKeys(), expected);
        }
    }
    // On disk, not only in memory.
    CorePreferences::Unload();
    // Unloading and loading again rereads the store, so the values must have been saved, not only
    // held in memory.
    CorePreferences::Load();
    for (const auto &[box, tab, key] : boxes)
        EXPECT_EQ(stored(QString::fromLatin1(key)), QVariant(box->isChecked())) << key;
}

TEST_F(AdvancedSettingsFixture, UntickingDebuggingModeKeepsTheOpenWindowsDebugItem)
{
    // Debugging is turned on before the window opens, so the debug box starts ticked.
    SetDebugging(true);
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->chkShowDebugMenu()->isChecked());
    showTab(pane, 3);
    click(pane->chkShowDebugMenu());
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(PreferenceKeys::ShowDebugMenu));
    QStringList items;
    // Collects the identifiers of the open window's toolbar items.
    for (const CrossToolbarItemQVR &item : window->xToolbar()->Items())
        items.append(item.Identifier);
    EXPECT_TRUE(items.contains(QStringLiteral("btnDebug")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Debug"));
}

TEST_F(AdvancedSettingsFixture, ThePortFieldTakesSixDigitsAndWritesEachKeystroke)
{
    // The proxy switch is stored first so the port field is enabled and accepts keys.
    CorePreferences::SetPrefsValue(PreferenceKeys::ProxyEnabled, true, false);
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    showTab(pane, WebTab);
    TextFieldUndo *port = pane->txtProxyPort();
    QStringList writes;
    // Records the stored port at every TextChange signal, so each keystroke's write is seen.
    QObject::connect(port, &TextFieldUndo::TextChange, port,
                     [&] { writes.append(stored(PreferenceKeys::ProxyPort).toString()); });

    // Clearing the field removes the key rather than storing an empty text.
    type(port, QString());
    EXPECT_FALSE(stored(PreferenceKeys::ProxyPort).isValid());
    QTest::keyClicks(port, QStringLiteral("8080"));
    // The first entry comes from the clear: the removed key reads as an invalid QVariant, whose
    // text is empty. "8080" then adds one write per digit.
    EXPECT_EQ(writes, QStringList({"", "8", "80", "808", "8080"}));

    struct Typed
    {
        const char *keys;
        const char *shown;
    };
    // Seven digits keep the first six. Letters, a minus sign and a space are dropped, and the
    // stored text always equals the shown text.
    const Typed cases[] = {{"1234567", "123456"}, {"a", ""}, {"1a2b3", "123"}, {"-80", "80"}, {" 80", "80"}};
    for (const Typed &each : cases) {
        SCOPED_TRACE(each.keys);
        type(port, QString());
        QTest::keyClicks(port, QString::fromLatin1(each.keys));
        EXPECT_EQ(port->text(), QString::fromLatin1(each.shown));
        EXPECT_EQ(stored(PreferenceKeys::ProxyPort).toString(), QString::fromLatin1(each.shown));
    }
    // The address takes any text.
    type(pane->txtProxyAddress(), QStringLiteral("proxy-01.example.net:8"));
    EXPECT_EQ(stored(PreferenceKeys::ProxyAddress).toString(), QStringLiteral("proxy-01.example.net:8"));
}

// The Edit menu of the Preferences window serves the focused proxy field;
// an undone edit is written like a typed one.
TEST_F(AdvancedSettingsFixture, TheEditMenuServesTheFocusedProxyField)
{
    // The proxy switch is stored first so the address field is enabled.
    CorePreferences::SetPrefsValue(PreferenceKeys::ProxyEnabled, true, false);
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    showTab(pane, WebTab);
    window->activateWindow();
    // The Edit menu commands run only once the window is active, waited for up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    TextFieldUndo *address = pane->txtProxyAddress();
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("proxy"));
    EXPECT_TRUE(EditMenuCommands::Run(window, QStringLiteral("EditSelectAll")));
    EXPECT_EQ(address->selectedText(), QStringLiteral("proxy"));
    // Undo removes the last typed character, turning "proxy" into "prox", and the store follows as
    // it does for a typed edit.
    EXPECT_TRUE(EditMenuCommands::Run(window, QStringLiteral("EditUndo")));
    EXPECT_EQ(address->text(), QStringLiteral("prox"));
    EXPECT_EQ(stored(PreferenceKeys::ProxyAddress).toString(), QStringLiteral("prox"));
}

// Each edit in the pane, as a user makes it, reaches the store and the
// next request of a socket that lives through all of them.
TEST_F(AdvancedSettingsFixture, ProxyEditsRouteTheNextRequest)
{
    // Two local servers with different bodies, so each reply tells whether the request went direct
    // or through the proxy.
    LineServer origin("direct");
    LineServer proxy("proxied");
    const QString url = QStringLiteral("http://127.0.0.1:%1/webnotices.php").arg(origin.port());
    // The proxy's real port as text, typed into the field later.
    const QString proxyPort = QString::number(proxy.port());
    ccDebugSettings *pane = reopen();
    ASSERT_NE(pane, nullptr);
    showTab(pane, WebTab);
    // One socket serves every step, so each request must pick up the current stored settings.
    HTTPSocketQVR socket;

    // ProxyOnPort80 covers an empty port or "0080", which both resolve to port 80. Nothing listens
    // there, so only the socket's settings are checked.
    enum Route { Direct, Proxied, ProxyOnPort80 };
    struct Step
    {
        const char *name;
        std::function<void()> edit;
        const char *key;
        QVariant value; // invalid: the key is not stored
        Route route;
        // The port the next Preferences window shows; null: not checked.
        const char *nextShown = nullptr;
    };
    const auto tick = [&] { click(pane->chkEnableProxy()); };
    // Returns an edit that captures the text by value, because the argument is a temporary that is
    // gone when the step runs.
    const auto address = [&](const QString &text) { return [&, text] { type(pane->txtProxyAddress(), text); }; };
    const auto port = [&](const QString &text) { return [&, text] { type(pane->txtProxyPort(), text); }; };
    // The steps depend on their order. Ticking the box with no address still goes direct, and only
    // once both address and port are set is the request proxied. Clearing the address goes direct
    // again, and port 0 or 70000 also goes direct while the next window shows them as typed.
    const Step steps[] = {
        {"tick the box", tick, "ProxyEnabled", true, Direct},
        {"type the port", port(proxyPort), "ProxyPort", proxyPort, Direct},
        {"type the address", address("127.0.0.1"), "ProxyAddress", "127.0.0.1", Proxied},
        {"clear the address", address(""), "ProxyAddress", {}, Direct},
        {"type the address again", address("127.0.0.1"), "ProxyAddress", "127.0.0.1", Proxied},
        {"clear the port", port(""), "ProxyPort", {}, ProxyOnPort80, "80"},
        {"port 0", port("0"), "ProxyPort", "0", Direct, "0"},
        {"port 0080", port("0080"), "ProxyPort", "0080", ProxyOnPort80, "80"},
        {"port 70000", port("70000"), "ProxyPort", "70000", Direct, "70000"},
        {"the proxy's port", port(proxyPort), "ProxyPort", proxyPort, Proxied},
        {"untick the box", tick, "ProxyEnabled", false, Direct},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        EXPECT_EQ(stored(QString::fromLatin1(step.key)), step.value);
        // The port field's enabled state must follow the box at every step.
        EXPECT_EQ(pane->txtProxyPort()->isEnabled(), pane->chkEnableProxy()->isChecked());
        if (step.route == ProxyOnPort80) {
            // Nothing listens there: only what the socket would use.
            socket.SetProxyQVR();
            EXPECT_EQ(socket.HTTPProxyAddress(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(socket.HTTPProxyPort(), 80);
        } else {
            const qsizetype toOrigin = origin.requestLines.size();
            const qsizetype toProxy = proxy.requestLines.size();
            const bool proxied = step.route == Proxied;
            // The body of the reply shows which server answered.
            EXPECT_EQ(socket.Get(url, 10), QString::fromLatin1(proxied ? "proxied" : "direct"));
            // A direct request leaves the socket's proxy port at 0.
            EXPECT_EQ(socket.HTTPProxyPort(), proxied ? proxy.port() : 0);
            // A proxy is asked for the whole URL, the server for its path.
            const QList<QByteArray> &lines = proxied ? proxy.requestLines : origin.requestLines;
            // Exactly one new request line must reach the chosen server.
            ASSERT_EQ(lines.size(), (proxied ? toProxy : toOrigin) + 1);
            EXPECT_EQ(lines.last(),
                      proxied ? "GET " + url.toLatin1() + " HTTP/1.1" : QByteArray("GET /webnotices.php HTTP/1.1"));
            // The other server must have received nothing new.
            EXPECT_EQ(proxied ? origin.requestLines.size() : proxy.requestLines.size(), proxied ? toOrigin : toProxy);
        }
        if (step.nextShown) {
            const QMap<QString, QVariant> before = storedKeys();
            // A fresh window must show the listed port, and loading it must write nothing.
            pane = reopen();
            ASSERT_NE(pane, nullptr);
            showTab(pane, WebTab);
            EXPECT_EQ(pane->txtProxyPort()->text(), QString::fromLatin1(step.nextShown));
            EXPECT_EQ(storedKeys(), before);
        }
    }
}
