/*
 * Checks the ExtensionMenu helpers that build QMenu items. AppendQVR is expected to set text,
 * data, enabling, icon, check mark, object name, automatic enabling and an optional index on a new
 * action. SetIconQVR with no picture clears the icon, and AddSeparatorQVR gives a disabled
 * separator. Both adding helpers throw std::invalid_argument when given no menu.
 */
#include "kit/ExtensionMenu.h"

#include "common/pictures/PictureQVR.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ExtensionMenuTest, AppendSetsEveryPropertyAndTheIndexOnlyWhenGiven)
{
    QMenu menu;
    // The arguments are, as the asserts on both calls show, text, data, enabled, icon, checked,
    // object name, automatic enabling and index; -1 leaves the "Index" property unset.
    QAction *plain =
        ExtensionMenu::AppendQVR(&menu, QStringLiteral("Undo"), QString(), false, nullptr, false, QString(), true, -1);
    EXPECT_EQ(plain->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_FALSE(plain->property("Index").isValid());
    EXPECT_TRUE(ExtensionMenu::AutoEnable(plain));

    // A solid red 16x16 picture lets the icon be checked by the colour of one pixel at its centre,
    // (8, 8).
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const PictureQVR icon(red, QImage());
    // Index 0 counts as given, so the property is set even though its value is zero.
    QAction *full = ExtensionMenu::AppendQVR(&menu, QStringLiteral("Ferrolin"), 7, true, &icon, true,
                                             QStringLiteral("VorlekApp"), false, 0);
    EXPECT_EQ(full->data(), QVariant(7));
    EXPECT_TRUE(full->isEnabled());
    EXPECT_TRUE(full->isChecked());
    EXPECT_EQ(full->objectName(), QStringLiteral("VorlekApp"));
    EXPECT_FALSE(ExtensionMenu::AutoEnable(full));
    EXPECT_EQ(full->property("Index"), QVariant(0));
    EXPECT_EQ(full->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

    ExtensionMenu::SetIconQVR(full, nullptr);
    EXPECT_TRUE(full->icon().isNull());
    // Items come in the order they were appended, and clearing an icon keeps the item in the menu.
    EXPECT_EQ(menu.actions(), (QList<QAction *>{plain, full}));
}

TEST(ExtensionMenuTest, SeparatorIsDisabledWithoutAutomaticEnabling)
{
    QMenu menu;
    QAction *separator = ExtensionMenu::AddSeparatorQVR(&menu);
    EXPECT_TRUE(separator->isSeparator());
    // No text: a style would draw it as a section title beside the line.
    EXPECT_TRUE(separator->text().isEmpty());
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_FALSE(ExtensionMenu::AutoEnable(separator));
}

TEST(ExtensionMenuTest, NoMenuThrows)
{
    EXPECT_THROW(ExtensionMenu::AddSeparatorQVR(nullptr), std::invalid_argument);
    EXPECT_THROW(ExtensionMenu::AppendQVR(nullptr, QStringLiteral("x"), {}, true, nullptr, false, {}, true, -1),
                 std::invalid_argument);
}

} // namespace
