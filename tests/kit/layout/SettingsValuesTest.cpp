// The kit's own controls as the settings panes hand them to the value
// helpers: a popup menu is no combo box and saves nothing.
#include "common/engine/CoreEngine.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/popup/PopupMenuQVR.h"
#include "kit/text/TextFieldUndo.h"

#include <gtest/gtest.h>

TEST(SettingsValues, PopupMenusWriteNothingCombosAndFieldsTheirText)
{
    PopupMenuQVR popup;
    popup.addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    popup.setCurrentIndex(1);
    ComboBoxUndo combo;
    combo.addItems({QStringLiteral("437"), QStringLiteral("850")});
    combo.setEditText(QStringLiteral("850"));
    TextFieldUndo field;
    field.setText(QStringLiteral("WORKGROUP"));

    PlistValue saved = PlistValue::dictionary();
    CoreEngine::CFSetDictValueQVR(saved, &popup, QStringLiteral("popup"));
    CoreEngine::CFSetDictValueQVR(saved, &combo, QStringLiteral("combo"));
    CoreEngine::CFSetDictValueQVR(saved, &field, QStringLiteral("field"));

    PlistValue expected = PlistValue::dictionary();
    expected.insert(QStringLiteral("combo"), PlistValue::fromString(QStringLiteral("850")));
    expected.insert(QStringLiteral("field"), PlistValue::fromString(QStringLiteral("WORKGROUP")));
    EXPECT_EQ(saved, expected);
}
