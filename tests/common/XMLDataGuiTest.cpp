/*
 * Checks GetColor: an element's number is read as 0xRRGGBB, and a leading number counts even when
 * text follows it. A word gives black, while an empty element or an empty document gives the
 * fallback.
 */
#include "common/XMLDataGui.h"
#include "common/core/XMLExtension.h"

#include <gtest/gtest.h>

TEST(XMLDataGui, GetColorReadsAnRgbNumber)
{
    const XMLData view = XMLExtension::LoadXMLStr(
        QStringLiteral("<c><red>16711680</red><teal>32896 px</teal><word>blue</word><none/></c>"), false);
    const QColor fallback(Qt::yellow);
    EXPECT_EQ(XMLDataGui::GetColor(view, QStringLiteral("red"), fallback), QColor(255, 0, 0));
    // 32896 is 0x008080, so red 0, green 128 and blue 128, even with " px" after it.
    EXPECT_EQ(XMLDataGui::GetColor(view, QStringLiteral("teal"), fallback), QColor(0, 128, 128));
    EXPECT_EQ(XMLDataGui::GetColor(view, QStringLiteral("word"), fallback), QColor(0, 0, 0));
    EXPECT_EQ(XMLDataGui::GetColor(view, QStringLiteral("none"), fallback), fallback);
    EXPECT_EQ(XMLDataGui::GetColor(XMLData(), QStringLiteral("red"), fallback), fallback);
}
