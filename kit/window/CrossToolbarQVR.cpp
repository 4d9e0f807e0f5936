/*
 * Builds a QToolBar for a QMainWindow from item descriptions and relays clicks. Each button's
 * QAction carries its item's identifier as objectName and, when triggered, calls ButtonPressed.
 * ButtonPressed looks the item up in m_items and emits Action or, for a menu button, pops up a
 * menu. Toggle buttons share one exclusive action group, so at most one is checked. The setters
 * find actions by objectName, ignoring case, and do nothing before CreateToolbar, while m_toolbar
 * is null.
 */
#include "kit/window/CrossToolbarQVR.h"

#include "common/ExtensionRectControl.h"
#include "common/core/GlobalMethods.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace {

// The identifiers of the toolbar's standard items.
const QString FlexibleSpaceIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString SpaceIdentifier = QStringLiteral("NSToolbarSpaceItem");
const QString SeparatorIdentifier = QStringLiteral("NSToolbarSeparatorItem");

constexpr qint32 Lion = 0x1070;
constexpr int FixedSpaceWidth = 32;
constexpr int RegularIconSize = 32;
constexpr int SmallIconSize = 24;

// Display mode 2 gives icon only and 3 label only; 0, 1 and any other value give the label under
// the icon.
Qt::ToolButtonStyle buttonStyle(qint32 displayMode)
{
    switch (displayMode) {
    case 2:
        return Qt::ToolButtonIconOnly;
    case 3:
        return Qt::ToolButtonTextOnly;
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

// A space is a blank widget, either expanding to take the free width or fixed at 32 pixels. Its
// action is named with the standard identifier, so NativeItems matches spaces by that name too.
QAction *addSpace(QToolBar *toolbar, const QString &identifier, bool flexible)
{
    auto *space = new QWidget(toolbar);
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(FixedSpaceWidth);
    QAction *action = toolbar->addWidget(space);
    action->setObjectName(identifier);
    return action;
}

// The double-size image is used only when scaling is 2 and that image exists; its device pixel
// ratio of 2 makes it draw at half its pixel size. Otherwise the normal image is used.
QIcon iconOf(const PictureQVR &picture, qint32 scaling)
{
    if (scaling == 2 && !picture.Pic2x.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(picture.Pic2x);
        pixmap.setDevicePixelRatio(2);
        return QIcon(pixmap);
    }
    return QIcon(QPixmap::fromImage(picture.Pic));
}

} // namespace

CrossToolbarQVR::CrossToolbarQVR(QMainWindow *window) : QObject(window), m_window(window) {}

CrossToolbarQVR::~CrossToolbarQVR() = default;

void CrossToolbarQVR::CreateToolbar(const QString &identifier, bool customizable, bool autosave, qint32 displayMode,
                                    qint32 sizeMode, bool visible, const QList<CrossToolbarItemQVR> &items)
{
    // Toolbars are not customisable here, so there is no arrangement to save.
    Q_UNUSED(customizable)
    Q_UNUSED(autosave)
    delete m_toolbar;
    // The old toolbar was deleted just above, which takes its child actions and group with it, and
    // m_items is cleared. A second call therefore replaces the toolbar rather than adding to it.
    m_items.clear();
    m_toolbar = new QToolBar(m_window);
    m_toolbar->setObjectName(identifier);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The toolbar cannot be moved, floated or hidden through Qt's own context menu or toggle-view
    // action.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toggles = new QActionGroup(m_toolbar);
    m_toggles->setExclusive(true);
    // Called only after m_toolbar exists, because both ViewMode and ViewSize return early on a
    // null toolbar.
    ViewMode(displayMode);
    ViewSize(sizeMode);
    // The scale factor is rounded, so 1.5 gives 2 and 1.25 gives 1. It is read before the items
    // are added so that iconOf picks the matching image.
    m_scaling = qRound(ExtensionRectControl::BackingScaleFactorQVR(m_window));
    for (const CrossToolbarItemQVR &item : items) {
        AddItemQVR(item);
        m_items.append(item);
    }
    // Attached once every item exists, shown once attached.
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_toolbar->setVisible(visible);
}

void CrossToolbarQVR::AddItemQVR(const CrossToolbarItemQVR &item)
{
    // Spaces and separators get no triggered connection, so they never reach ButtonPressed.
    switch (item.Style) {
    case CrossToolbarItemQVR::FlexibleSpace:
        addSpace(m_toolbar, FlexibleSpaceIdentifier, true);
        return;
    case CrossToolbarItemQVR::Separator:
        if (GlobalMethods::IsAtLeastOS(Lion))
            addSpace(m_toolbar, SpaceIdentifier, false);
        else
            m_toolbar->addSeparator()->setObjectName(SeparatorIdentifier);
        return;
    case CrossToolbarItemQVR::FixedSpace:
        addSpace(m_toolbar, SpaceIdentifier, false);
        return;
    default:
        break;
    }
    // Any other style, including a value outside the enum, becomes a button; only ToggleButton
    // makes it checkable.
    auto *action = new QAction(m_toolbar);
    action->setObjectName(item.Identifier);
    action->setEnabled(item.Enabled);
    if (!item.Icon.isNull())
        action->setIcon(iconOf(item.Icon, m_scaling));
    action->setText(item.Caption);
    action->setIconText(item.Caption);
    if (item.Style == CrossToolbarItemQVR::ToggleButton) {
        action->setCheckable(true);
        m_toggles->addAction(action);
    }
    // The identifier is captured by value, so the lambda does not depend on item after this call.
    connect(action, &QAction::triggered, this, [this, identifier = item.Identifier] { ButtonPressed(identifier); });
    m_toolbar->addAction(action);
}

void CrossToolbarQVR::ButtonPressed(const QString &identifier)
{
    // The first item whose identifier matches, ignoring case, is taken; an unknown identifier does
    // nothing.
    const auto item = std::find_if(m_items.cbegin(), m_items.cend(), [&](const CrossToolbarItemQVR &candidate) {
        return candidate.Identifier.compare(identifier, Qt::CaseInsensitive) == 0;
    });
    if (item == m_items.cend())
        return;
    if (item->Style != CrossToolbarItemQVR::MenuButton) {
        emit Action(*item);
        return;
    }
    // The item is copied before the menu runs, because menu.exec turns a nested event loop in
    // which m_items could be rebuilt.
    const CrossToolbarItemQVR pressed = *item;
    QMenu menu(m_window);
    emit CreateMenuForItem(pressed, &menu);
    // DropDownMenuAction follows only when an entry was chosen, not when the menu is dismissed.
    if (QAction *chosen = menu.exec(QCursor::pos()))
        emit DropDownMenuAction(pressed, chosen);
}

QList<QAction *> CrossToolbarQVR::NativeItems(const QString &identifier) const
{
    QList<QAction *> matches;
    if (!m_toolbar)
        return matches;
    for (QAction *action : m_toolbar->actions()) {
        // Every matching action is returned, so the setters reach all items sharing an identifier.
        if (action->objectName().compare(identifier, Qt::CaseInsensitive) == 0)
            matches.append(action);
    }
    return matches;
}

void CrossToolbarQVR::SetButtonEnabled(const QString &identifier, bool value)
{
    for (QAction *action : NativeItems(identifier)) {
        if (action->isEnabled() != value)
            action->setEnabled(value);
    }
}

void CrossToolbarQVR::SetButtonPushed(const QString &identifier, bool value)
{
    // Every caller pushes; an item is made the pushed one whatever the value.
    Q_UNUSED(value)
    for (QAction *action : NativeItems(identifier)) {
        // Only the first checkable match is checked, and the exclusive group unchecks the previous
        // toggle; non-checkable matches are passed over.
        if (action->isCheckable()) {
            action->setChecked(true);
            return;
        }
    }
}

void CrossToolbarQVR::SetButtonCaption(const QString &identifier, const QString &caption)
{
    for (QAction *action : NativeItems(identifier)) {
        // The caption is replaced only when it differs ignoring case, so setting "Save" over
        // "save" keeps "save".
        if (action->text().compare(caption, Qt::CaseInsensitive) != 0) {
            action->setText(caption);
            action->setIconText(caption);
        }
    }
}

QString CrossToolbarQVR::GetButtonCaption(const QString &identifier) const
{
    QAction *action = GetToolbarItemMac(identifier);
    return action ? action->text() : QString();
}

QAction *CrossToolbarQVR::GetToolbarItemMac(const QString &identifier) const
{
    const QList<QAction *> matches = NativeItems(identifier);
    return matches.isEmpty() ? nullptr : matches.first();
}

bool CrossToolbarQVR::Visible() const
{
    // isHidden rather than isVisible is used, so a toolbar set visible counts as visible even
    // while its window is not shown.
    return m_toolbar && !m_toolbar->isHidden();
}

void CrossToolbarQVR::Visible(bool value)
{
    if (m_toolbar)
        m_toolbar->setVisible(value);
}

qint32 CrossToolbarQVR::ViewMode() const
{
    return m_toolbar ? m_displayMode : 0;
}

void CrossToolbarQVR::ViewMode(qint32 value)
{
    if (!m_toolbar)
        return;
    // The raw value is stored, so modes 0 and 1 stay distinct although both show the label under
    // the icon.
    m_displayMode = value;
    m_toolbar->setToolButtonStyle(buttonStyle(value));
}

qint32 CrossToolbarQVR::ViewSize() const
{
    return m_toolbar ? m_sizeMode : 0;
}

void CrossToolbarQVR::ViewSize(qint32 value)
{
    if (!m_toolbar)
        return;
    m_sizeMode = value;
    // Size mode 2 gives 24-pixel icons; any other value gives 32.
    const int side = value == 2 ? SmallIconSize : RegularIconSize;
    m_toolbar->setIconSize(QSize(side, side));
}
