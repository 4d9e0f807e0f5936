/*
 * Checks that a RuntimeException keeps its message, its number and a stack taken where it was
 * built, and that Backtrace::Frames skips and limits frames. The helpers below give each stack a
 * known first frame.
 */
#include "common/core/RuntimeException.h"
#include "common/core/Backtrace.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

// Outside any anonymous namespace and not inlined, so that their names stand
// in the stacks taken inside them.
[[gnu::noinline]] RuntimeException madeHere(const QString &message, qint32 number);
[[gnu::noinline]] QStringList framesHere(int maxFrames, int skip);

RuntimeException madeHere(const QString &message, qint32 number)
{
    return RuntimeException(message, number);
}

QStringList framesHere(int maxFrames, int skip)
{
    return Backtrace::Frames(maxFrames, skip);
}

TEST(RuntimeException, CarriesItsMessageNumberAndTheStackWhereItWasMade)
{
    const RuntimeException exception = madeHere(QStringLiteral("Disk full: é"), -36);
    EXPECT_EQ(exception.Message, QStringLiteral("Disk full: é"));
    EXPECT_EQ(exception.ErrorNumber, -36);
    EXPECT_EQ(QByteArray(exception.what()), QByteArray("Disk full: é"));
    // The first frame is the function that built the exception, so the constructor's own frames
    // are left out of Stack.
    ASSERT_FALSE(exception.Stack.isEmpty());
    EXPECT_TRUE(exception.Stack.first().contains(QStringLiteral("madeHere"))) << exception.Stack.first().toStdString();
    EXPECT_TRUE(exception.Stack.filter(QStringLiteral("RuntimeException::RuntimeException")).isEmpty());
}

TEST(Backtrace, SkipsAndLimitsTheFrames)
{
    // A limit of 0 means no limit. Skipping 1 drops framesHere and leaves the test body as the
    // first frame.
    const QStringList all = framesHere(0, 0);
    ASSERT_GE(all.size(), 3);
    EXPECT_TRUE(all.first().contains(QStringLiteral("framesHere"))) << all.first().toStdString();
    const QStringList skipped = framesHere(0, 1);
    EXPECT_EQ(skipped.size(), all.size() - 1);
    EXPECT_TRUE(skipped.first().contains(QStringLiteral("SkipsAndLimitsTheFrames"))) << skipped.first().toStdString();
    EXPECT_EQ(framesHere(2, 0).size(), 2);
}
