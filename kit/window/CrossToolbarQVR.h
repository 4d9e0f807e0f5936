#pragma once

#include "common/prefs/WindowToolbarAccess.h"
#include "kit/window/CrossToolbarItemQVR.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolBar>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

// The toolbar control of a window: built once from item descriptions into
// the window's toolbar, it turns a click on an item into Action (or, for a
// menu button, CreateMenuForItem and DropDownMenuAction), and serves the
// window's View menu commands and its saved state: visibility, display
// and size modes, the pushed toggle item, each item's enabled state and
// caption. Toolbars are not customisable here.
//
// Display mode: 0 the default (icon and label), 1 icon and label, 2 icon
// only, 3 label only. Size mode: 0 the default (regular), 1 regular, 2
// small. Both are kept as given, so they return unchanged to the saved
// window state.
class CrossToolbarQVR : public QObject, public CrossToolbarState
{
    Q_OBJECT
public:
    explicit CrossToolbarQVR(QMainWindow *window);
    ~CrossToolbarQVR() override;

    // Builds the toolbar with the items, in order, and attaches it to the
    // window; called once.
    void CreateToolbar(const QString &identifier, bool customizable, bool autosave, qint32 displayMode, qint32 sizeMode,
                       bool visible, const QList<CrossToolbarItemQVR> &items);

    // A click on the item with that identifier.
    void ButtonPressed(const QString &identifier);

    void SetButtonEnabled(const QString &identifier, bool value);
    // Makes the toggle item with that identifier the pushed one.
    void SetButtonPushed(const QString &identifier, bool value);
    void SetButtonCaption(const QString &identifier, const QString &caption);
    QString GetButtonCaption(const QString &identifier) const;
    // The toolbar's item with that identifier; nullptr when there is none.
    QAction *GetToolbarItemMac(const QString &identifier) const;

    bool IsCustomizable() const { return false; }
    void ShowCustomizationSheet() {}
    bool Visible() const override;
    void Visible(bool value);
    qint32 ViewMode() const override;
    void ViewMode(qint32 value);
    qint32 ViewSize() const override;
    void ViewSize(qint32 value);

    // The window's toolbar, nullptr before CreateToolbar.
    QToolBar *Toolbar() const { return m_toolbar; }
    const QList<CrossToolbarItemQVR> &Items() const { return m_items; }
    // The window's scale factor when the toolbar was made: 1 or 2; 0 before.
    qint32 Scaling() const { return m_scaling; }

signals:
    void Action(const CrossToolbarItemQVR &item);
    void DropDownMenuAction(const CrossToolbarItemQVR &item, QAction *menuItem);
    void RequestToolbarDetails();
    void Open();
    // The handler fills the menu that pops up under a menu button.
    void CreateMenuForItem(const CrossToolbarItemQVR &item, QMenu *menu);
    void Close();

private:
    void AddItemQVR(const CrossToolbarItemQVR &item);
    QList<QAction *> NativeItems(const QString &identifier) const;

    QMainWindow *m_window;
    QPointer<QToolBar> m_toolbar;
    QActionGroup *m_toggles = nullptr;
    QList<CrossToolbarItemQVR> m_items;
    qint32 m_scaling = 0;
    qint32 m_displayMode = 0;
    qint32 m_sizeMode = 0;
};
