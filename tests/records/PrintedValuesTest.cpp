// What a user or group save writes for a field or row filled from a record:
// while it holds what it was filled with, every value as printed; once
// changed, what it holds.
#include "records/PrintedValues.h"

#include <gtest/gtest.h>

#include "tests/support/TestPrinters.h"

// Each case pairs the field's current text with what it was filled from (the shown text and the
// printed values). carries() is true only when the text still equals the shown one exactly and
// printed values exist; written() then gives those values, and otherwise gives the current text.
TEST(PrintedValues, AValueLeftAsFilledIsWrittenAsPrintedAndAChangedOneAsHeld)
{
    struct Case
    {
        const char *what;
        QString current;
        PrintedValues::Filled filled;
        bool carries;
        QStringList written;
    };
    const QString shown = QStringLiteral("Lee Chen");
    // The printed values keep their CR and CRLF endings, which the shown text lacks, so carrying
    // them writes those endings back unchanged.
    const QStringList printed = {QStringLiteral("Lee Chen\r"), QStringLiteral("Chen Lee\r\n")};
    const Case cases[] = {
        {"left as filled: every printed value", shown, {shown, printed}, true, printed},
        {"changed: only what it holds", QStringLiteral("Lee"), {shown, printed}, false, {QStringLiteral("Lee")}},
        {"a change of letter case is a change", QStringLiteral("lee chen"), {shown, printed}, false, {"lee chen"}},
        {"filled from no value: what it holds", shown, {shown, {}}, false, {shown}},
        {"never filled (a row added): what it holds", QString(), {}, false, {QString()}},
        {"a value of only a CR (shown as LF), left", "\n", {"\n", {"\r"}}, true, {"\r"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrintedValues::written(c.current, c.filled), c.written);
        EXPECT_EQ(PrintedValues::carries(c.current, c.filled), c.carries);
    }
}

TEST(PrintedValues, AnOptionalAttributeIsSetByItsPrintedValuesOrByAText)
{
    const QMap<QString, QStringList> printed = {{QStringLiteral("SMBRID"), {QStringLiteral("1004\r\n")}}};
    // A text equal to what was printed for the key gives back the printed list, line end included.
    EXPECT_EQ(PrintedValues::optionalValuesOf(printed, "SMBRID", QStringLiteral("1004")), printed.value("SMBRID"));
    // A key with no printed values falls back to the text.
    EXPECT_EQ(PrintedValues::optionalValuesOf(printed, "SMBSID", QStringLiteral("S-1")), QStringList{"S-1"});
    // For an optional attribute, an empty text gives no values at all, while valuesOf keeps one
    // empty value.
    EXPECT_EQ(PrintedValues::optionalValuesOf(printed, "SMBSID", QString()), QStringList{});
    EXPECT_EQ(PrintedValues::valuesOf(printed, "SMBSID", QString()), QStringList{QString()});
}
