/*
 * Saves a window's frame, toolbar settings and last panel as one dictionary in the preferences
 * store, and reads that dictionary back into a WindowPrefs. Saving writes the frame as decimal
 * texts and the toolbar values as they are. Reading accepts a text or a number for each frame
 * entry. It takes the toolbar and panel entries from numbers, numeric texts or booleans. Any other
 * entry falls back, field by field, to WindowPrefs's own initializers, so a dictionary that is
 * incomplete or edited by hand never leaves a field unset.
 */
#include "common/prefs/WindowPrefs.h"

#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/WindowToolbarAccess.h"

#include <QWidget>

namespace {

const QString TopKey = QStringLiteral("Top");
const QString LeftKey = QStringLiteral("Left");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString ViewSizeKey = QStringLiteral("ToolbarViewSize");
const QString ViewModeKey = QStringLiteral("ToolbarViewMode");
const QString VisibleKey = QStringLiteral("ToolbarVisible");
const QString LastPanelKey = QStringLiteral("LastPanel");

// Only these exact metatypes count. A value stored as, say, UInt or Float is neither text nor
// number, so it is treated as unusable.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double ||
           value.typeId() == QMetaType::LongLong;
}

// A frame value as text: a stored text or number; anything else is unusable.
QString frameText(const QVariantMap &state, const QString &key)
{
    // A missing key gives an invalid QVariant, which is neither text nor number, so the frame
    // field stays "".
    const QVariant value = state.value(key);
    return isText(value) || isNumber(value) ? value.toString() : QString();
}

qint32 integerOr(const QVariantMap &state, const QString &key, qint32 fallback)
{
    const QVariant value = state.value(key);
    double number = 0;
    // Every numeric type goes through double, so Int, LongLong and Double all share one conversion
    // to 32 bits.
    if (isNumber(value))
        return UniversalExtension::ToInt32(value.toDouble());
    // A text counts only when UniversalExtension::IsNumber accepts it. Any other text gives the
    // fallback.
    if (isText(value) && UniversalExtension::IsNumber(value.toString(), &number))
        return UniversalExtension::ToInt32(number);
    return fallback;
}

bool booleanOr(const QVariantMap &state, const QString &key, bool fallback)
{
    const QVariant value = state.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Texts and numbers go to CBool. Anything else, including a missing key, keeps the fallback,
    // so ToolbarVisible stays true.
    return isText(value) || isNumber(value) ? GlobalMethods::CBool(value) : fallback;
}

} // namespace

namespace CoreApplication {

void SetPrefsValue(const QWidget *window, const QString &key, qint32 lastPanel)
{
    if (!window)
        return;
    QVariantMap state;
    // While the window is minimised, the frame keys are left out. Because the whole stored
    // dictionary is replaced, the next read then returns empty frame texts.
    if (!window->isMinimized()) {
        const QRect frame = window->geometry();
        state.insert(WidthKey, QString::number(frame.width()));
        state.insert(HeightKey, QString::number(frame.height()));
        state.insert(TopKey, QString::number(frame.top()));
        state.insert(LeftKey, QString::number(frame.left()));
    }
    // Only a window that implements WindowToolbarAccess and returns a toolbar contributes toolbar
    // keys. For any other window, reading gives size 1, mode 1 and visible.
    const auto *access = dynamic_cast<const WindowToolbarAccess *>(window);
    if (const CrossToolbarState *toolbar = access ? access->GetToolbarQVR() : nullptr) {
        state.insert(ViewSizeKey, toolbar->ViewSize());
        state.insert(ViewModeKey, toolbar->ViewMode());
        state.insert(VisibleKey, toolbar->Visible());
    }
    // 0 is also the default when reading, so leaving it out loses nothing.
    if (lastPanel != 0)
        state.insert(LastPanelKey, lastPanel);
    CorePreferences::SetPrefsDictionaryValue(key, state);
}

WindowPrefs GetPrefsWindowValue(const QString &key)
{
    // Before the store is loaded, it is not queried at all. An absent key, returned as an empty
    // optional, likewise becomes an empty map, so every field takes its default.
    const QVariantMap state = CorePreferences::HasInitialized()
                                  ? CorePreferences::GetPrefsDictionaryValue(key).value_or(QVariantMap())
                                  : QVariantMap();
    WindowPrefs prefs;
    prefs.Top = frameText(state, TopKey);
    prefs.Left = frameText(state, LeftKey);
    prefs.Width = frameText(state, WidthKey);
    prefs.Height = frameText(state, HeightKey);
    // Each fallback is the field's own initializer. For example, ToolbarViewSize becomes 1 when
    // its entry is missing or is a text that is not a number.
    prefs.ToolbarViewSize = integerOr(state, ViewSizeKey, prefs.ToolbarViewSize);
    prefs.ToolbarViewMode = integerOr(state, ViewModeKey, prefs.ToolbarViewMode);
    prefs.ToolbarVisible = booleanOr(state, VisibleKey, prefs.ToolbarVisible);
    prefs.LastPanel = integerOr(state, LastPanelKey, prefs.LastPanel);
    return prefs;
}

} // namespace CoreApplication
