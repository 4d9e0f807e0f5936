#include "records/bench/TimedSink.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A clock that moves only when the test's parser or sink works.
struct StepClock
{
    qint64 *now;
    qint64 operator()() const { return *now; }
};

// A sink each of whose calls takes the next of its works, in nanoseconds.
class WorkSink : public DirectoryLoader::RecordSink
{
public:
    WorkSink(qint64 *now, QList<qint64> works) : m_now(now), m_works(std::move(works)) {}

    void beginRecord() override {}
    qsizetype row(const QByteArray &) const override
    {
        *m_now += m_works.takeFirst();
        return -1;
    }
    void setField(qsizetype, const QList<PlistValue> &) override {}

private:
    qint64 *m_now;
    mutable QList<qint64> m_works;
};

struct TimedCase
{
    const char *what;
    TimingCost cost;
    QList<std::pair<qint64, qint64>> calls; // the parser's work before each call, the sink's in it
    qint64 parserAfter;
    TimedParse parts;
};

} // namespace

// The benchmark prints the timing's cost as a part of its own: the parts add
// up to the time of the parse, and as no interval gives up more than it
// lasted, none is below zero, also where a call or the parser's work before
// it took less than the cost measured on calls that do nothing.
TEST(TimedSink, TakesTheTimingsCostOutOfEachIntervalAtMostTheIntervalItself)
{
    const TimedCase cases[] = {
        {"no cost", {0, 0}, {{5, 7}, {3, 2}}, 4, {12, 9, 0}},
        {"a cost below every interval", {2000, 1000}, {{5, 7}, {3, 2}}, 4, {10, 5, 6}},
        {"a cost above two intervals", {4000, 4000}, {{5, 7}, {0, 1}}, 4, {5, 3, 9}},
        {"a cost of fractions of a nanosecond", {500, 250}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0, {3, 2, 3}},
    };
    for (const TimedCase &timed : cases) {
        qint64 now = 100;
        QList<qint64> sinkWorks;
        for (const auto &call : timed.calls)
            sinkWorks.append(call.second);
        WorkSink work(&now, sinkWorks);
        const StepClock clock{&now};
        const TimedSink sink(work, clock, timed.cost);
        for (const auto &call : timed.calls) {
            now += call.first;
            sink.row("name");
        }
        now += timed.parserAfter;
        const TimedParse parts = sink.finish();
        EXPECT_EQ(parts.parser, timed.parts.parser) << timed.what;
        EXPECT_EQ(parts.sink, timed.parts.sink) << timed.what;
        EXPECT_EQ(parts.timing, timed.parts.timing) << timed.what;
        EXPECT_EQ(parts.parser + parts.sink + parts.timing, double(now - 100)) << timed.what;
    }
}
