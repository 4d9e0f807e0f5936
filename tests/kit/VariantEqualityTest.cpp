/*
 * Checks VariantEquality::Equal against a table of value pairs: numbers of different types compare
 * by value, texts compare ignoring case, a text that reads wholly as a number equals that number,
 * and an empty variant equals only another empty variant. Every pair is checked in both orders.
 */
#include "kit/VariantEquality.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row: two values and whether Equal should call them the same.
struct EqualityCase
{
    QVariant a;
    QVariant b;
    bool equal;
};

TEST(VariantEqualityTest, NumbersByValueTextsIgnoringCaseNumericTextsAsNumbers)
{
    // Leading spaces or trailing letters keep a text from counting as a number, and a null text is
    // not zero.
    const EqualityCase cases[] = {
        {42, 42, true},
        {42, qint64(42), true},
        {42, 42.0, true},
        {2.5, 2.5f, true},
        {42, 43, false},
        {QStringLiteral("Default"), QStringLiteral("default"), true},
        {QStringLiteral("abc"), QStringLiteral("abd"), false},
        {QStringLiteral("42"), 42, true},
        {42, QStringLiteral("42"), true},
        {QStringLiteral("-3"), -3, true},
        {QStringLiteral("2.5"), 2.5, true},
        {QStringLiteral("42"), 43, false},
        {QStringLiteral(" 42"), 42, false},
        {QStringLiteral("42a"), 42, false},
        {QString(), 0, false},
        {QVariant(), QVariant(), true},
        {QVariant(), QString(), false},
        {QVariant(), 0, false},
        {QString(), QString(), true},
        {true, true, true},
    };
    for (const EqualityCase &entry : cases) {
        EXPECT_EQ(VariantEquality::Equal(entry.a, entry.b), entry.equal)
            << entry.a.toString().toStdString() << " against " << entry.b.toString().toStdString();
        // Checking b against a as well makes any one-sided rule fail.
        EXPECT_EQ(VariantEquality::Equal(entry.b, entry.a), entry.equal) << "swapped";
    }
}

} // namespace
