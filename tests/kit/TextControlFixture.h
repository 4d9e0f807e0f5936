#pragma once

#include "tests/kit/KitFixture.h"
#include "tests/support/UrlRecorder.h"

#include "kit/Ticks.h"
#include "kit/text/SpeechService.h"
#include "kit/window/WindowQVR.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Speech that is recorded instead of spoken.
class SpeechRecorder : public SpeechService::Speaker
{
public:
    bool available = true;
    QStringList spoken;
    int stops = 0;

    bool Available() override { return available; }
    void Speak(const QString &text) override { spoken.append(text); }
    void Stop() override { ++stops; }
};

// A shown window with the Edit menu and its Speech submenu, each item named
// as the menu bar names it, holding the controls of a test; recorded speech,
// caught URLs and a clock that the test sets.
class TextControlFixture : public KitFixture
{
protected:
    static inline const char *const Schemes[] = {"http", "https", "mailto", "ftp", "file"};

    void SetUp() override
    {
        KitFixture::SetUp();
        SpeechService::SetSpeaker(&speech);
        Ticks::SetClock([this] { return now; });
        for (const char *scheme : Schemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");
        window = new WindowQVR;
        QMenu *edit = window->menuBar()->addMenu(QStringLiteral("&Edit"));
        edit->setObjectName(QStringLiteral("EditMenu"));
        addItem(edit, "EditUndo", "&Undo", QKeySequence(QStringLiteral("Ctrl+Z")));
        addItem(edit, "EditCut", "Cu&t", QKeySequence(QStringLiteral("Ctrl+X")));
        addItem(edit, "EditCopy", "&Copy", QKeySequence(QStringLiteral("Ctrl+C")));
        addItem(edit, "EditPaste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V")));
        addItem(edit, "EditClear", "&Delete", {});
        addItem(edit, "EditSelectAll", "Select &All", QKeySequence(QStringLiteral("Ctrl+A")));
        QMenu *speechMenu = edit->addMenu(QStringLiteral("Speech"));
        addItem(speechMenu, "SpeechStartSpeaking", "Start Speaking", {});
        addItem(speechMenu, "SpeechStopSpeaking", "Stop Speaking", {});
        content = new QWidget;
        layout = new QVBoxLayout(content);
        window->setCentralWidget(content);
    }

    void TearDown() override
    {
        delete window;
        for (const char *scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        Ticks::SetClock({});
        SpeechService::SetSpeaker(nullptr);
        KitFixture::TearDown();
    }

    template <class Control> Control *place()
    {
        auto *control = new Control(content);
        layout->addWidget(control);
        return control;
    }

    void showWindow()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    }

    // Focuses the widget, as a click or Tab would.
    static void focus(QWidget *widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    QAction *item(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    // A quick double click at the point of the widget, as a person makes it:
    // through the window, so that Qt turns its second press into a
    // double-click event.
    void doubleClick(QWidget *widget, QPoint at) const
    {
        QWindow *shown = window->windowHandle();
        QTest::mouseDClick(shown, Qt::LeftButton, {}, shown->mapFromGlobal(widget->mapToGlobal(at)));
    }

    // The enabling pass that runs before a menu opens.
    void enable() { window->RunEnableMenuItems(); }

    // Chooses the item from the menu bar: the enabling pass, then the item.
    void choose(const char *name)
    {
        enable();
        item(name)->trigger();
    }

    // Chooses the item of the given path of captions ("Speech", "Start
    // Speaking") from the context menu of a right click on the widget; the
    // states of the first menu's items are kept in menuStates (caption:
    // enabled).
    void chooseFromContextMenu(QWidget *widget, const QStringList &path)
    {
        menuStates.clear();
        QTimer::singleShot(20, [this, path] { pick(path, 0); });
        const QPoint at(5, 5);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
    }

    SpeechRecorder speech;
    UrlRecorder urls;
    qint64 now = 10000;
    QPointer<WindowQVR> window;
    QWidget *content = nullptr;
    QVBoxLayout *layout = nullptr;
    QMap<QString, bool> menuStates;

private:
    static void addItem(QMenu *menu, const char *name, const char *caption, const QKeySequence &shortcut)
    {
        QAction *action = menu->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
    }

    static QString caption(const QAction *action)
    {
        return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }

    void pick(const QStringList &path, int depth)
    {
        const QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu open";
            return;
        }
        // A person chooses from a menu that the window system has opened:
        // its activation comes before the choice, never after it (where it
        // would leave the window inactive once the menu has gone).
        if (!QTest::qWaitFor([&menu] { return menu && QGuiApplication::focusWindow() == menu->windowHandle(); },
                             30000)) {
            ADD_FAILURE() << "the menu was never activated";
            closeAll();
            return;
        }
        if (depth == 0) {
            for (const QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    menuStates.insert(caption(action), action->isEnabled());
            }
        }
        for (QAction *action : menu->actions()) {
            if (caption(action) != path.at(depth))
                continue;
            menu->setActiveAction(action);
            if (depth + 1 < path.size()) {
                QTest::keyClick(menu, Qt::Key_Right);
                QTimer::singleShot(20, [this, path, depth] { pick(path, depth + 1); });
            } else if (action->isEnabled()) {
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                closeAll();
            }
            return;
        }
        ADD_FAILURE() << "no item " << path.at(depth).toStdString();
        closeAll();
    }

    static void closeAll()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
};
