// What a user or group save writes for a list or a field: entries left as
// shown as they were printed, others as the editor holds them.
#include "records/PrintedValues.h"

#include <gtest/gtest.h>

#include "tests/support/TestPrinters.h"

TEST(PrintedValues, EntriesLeftAsShownAreWrittenAsPrintedAndOthersAsEdited)
{
    struct Case
    {
        const char *what;
        QStringList current, shown, printed, written;
    };
    const QString cr = QStringLiteral("a\r"), crLf = QStringLiteral("b\r\n");
    const QString a = QStringLiteral("a"), b = QStringLiteral("b\n"), c = QStringLiteral("c");
    const Case cases[] = {
        {"nothing changed", {a, b}, {a, b}, {cr, crLf}, {cr, crLf}},
        {"an entry edited beside one left", {a, c}, {a, b}, {cr, crLf}, {cr, c}},
        {"an entry removed", {b}, {a, b}, {cr, crLf}, {crLf}},
        {"an entry added, the order of the rows kept", {c, b, a}, {a, b}, {cr, crLf}, {c, crLf, cr}},
        {"the same entry shown twice, kept once each",
         {a, a, a},
         {a, a},
         {cr, QStringLiteral("a\n")},
         {cr, QStringLiteral("a\n"), a}},
        {"an entry restored after an edit", {a}, {a}, {cr}, {cr}},
        {"nothing printed: written as held", {a}, {a}, {}, {a}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(PrintedValues::asPrinted(t.current, t.shown, t.printed), t.written);
    }
    EXPECT_EQ(PrintedValues::asPrinted(a, a, {cr, crLf}), cr);
    EXPECT_EQ(PrintedValues::asPrinted(c, a, {cr}), c);
}
