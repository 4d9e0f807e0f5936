#pragma once

#include "records/DirectoryLoader.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

// What timing one call into a record sink costs, in picoseconds (some tens of
// nanoseconds, measured over many calls): the part that falls between the
// call's two clock reads (a read's second half, the call passed on, the next
// read's first half) and the part around them (the timed sink's own call, the
// reads' other halves, the sums it keeps).
struct TimingCost
{
    qint64 withinCallPs = 0;
    qint64 aroundCallPs = 0;
};

// The time of a parse through a TimedSink, in nanoseconds: the parser's own
// work, the sink's work and the timing's cost, which add up to the time from
// the TimedSink's making to TimedSink::finish().
struct TimedParse
{
    double parser = 0;
    double sink = 0;
    double timing = 0;
};

// Passes every call on to a record sink, reading clock (nanoseconds of a
// monotonic clock) before and after each. It takes the timing's cost out of
// each interval between two reads, but never more than the interval: what is
// left of a call is the sink's work, what is left of the intervals between
// the calls the parser's.
template <class Clock> class TimedSink : public DirectoryLoader::RecordSink
{
public:
    TimedSink(RecordSink &sink, const Clock &clock, TimingCost cost)
        : m_sink(sink), m_clock(clock), m_cost(cost), m_started(clock()), m_lastEnd(m_started)
    {
    }

    // The parse up to now in its parts.
    TimedParse finish() const
    {
        const qint64 whole = (m_clock() - m_started) * 1000;
        return {double(whole - m_inCalls - m_timingAround) / 1000, double(m_inCalls - m_timingWithin) / 1000,
                double(m_timingWithin + m_timingAround) / 1000};
    }

    void expect(qsizetype count) override
    {
        timed([&] { m_sink.expect(count); });
    }
    void beginRecord() override
    {
        timed([&] { m_sink.beginRecord(); });
    }
    qsizetype row(const QByteArray &lowerKey) const override
    {
        qsizetype found = -1;
        timed([&] { found = m_sink.row(lowerKey); });
        return found;
    }
    void setField(qsizetype row, const QList<PlistValue> &values) override
    {
        timed([&] { m_sink.setField(row, values); });
    }
    void setTexts(qsizetype row, const QStringList &printed, const QStringList &shown) override
    {
        timed([&] { m_sink.setTexts(row, printed, shown); });
    }
    void addPrinted(const QString &key, const QStringList &texts) override
    {
        timed([&] { m_sink.addPrinted(key, texts); });
    }
    bool takesPrinted() const override { return m_sink.takesPrinted(); }
    void addRecordText(QByteArrayView text) override
    {
        timed([&] { m_sink.addRecordText(text); });
    }
    bool keepsRecordText() const override { return m_sink.keepsRecordText(); }
    void discard() override
    {
        timed([&] { m_sink.discard(); });
    }

    // The cost of timing a call: calls that do nothing (the table's row of a
    // key, the call a load makes most) into a sink that does nothing, timed
    // as above and untimed, the best of rounds. What the timed calls take
    // between their reads, less the untimed calls, falls within a call; the
    // rest of the timed calls around it.
    static TimingCost measureCost(const Clock &clock, int calls, int rounds)
    {
        EmptySink empty;
        qint64 untimed = std::numeric_limits<qint64>::max();
        qint64 timedWhole = std::numeric_limits<qint64>::max();
        qint64 withinCalls = 0;
        for (int round = 0; round < rounds; ++round) {
            untimed = std::min(untimed, callRows(empty, clock, calls));
            const TimedSink timedSink(empty, clock, {});
            const qint64 whole = callRows(timedSink, clock, calls);
            if (whole < timedWhole) {
                timedWhole = whole;
                withinCalls = timedSink.m_inCalls / 1000;
            }
        }
        return {std::max<qint64>(0, withinCalls - untimed) * 1000 / calls, (timedWhole - withinCalls) * 1000 / calls};
    }

private:
    class EmptySink : public RecordSink
    {
    public:
        void beginRecord() override {}
        qsizetype row(const QByteArray &) const override { return -1; }
        void setField(qsizetype, const QList<PlistValue> &) override {}
    };

    // The time of calls to sink's row, in nanoseconds; the call goes through
    // a pointer the compiler cannot see through, as a parser's does.
    static qint64 callRows(const RecordSink &sink, const Clock &clock, int calls)
    {
        const RecordSink *volatile target = &sink;
        const QByteArray key("name");
        const qint64 start = clock();
        for (int call = 0; call < calls; ++call)
            target->row(key);
        return clock() - start;
    }

    template <class Call> void timed(const Call &call) const
    {
        const qint64 start = m_clock();
        call();
        const qint64 end = m_clock();
        m_inCalls += (end - start) * 1000;
        m_timingWithin += std::min(m_cost.withinCallPs, (end - start) * 1000);
        m_timingAround += std::min(m_cost.aroundCallPs, (start - m_lastEnd) * 1000);
        m_lastEnd = end;
    }

    RecordSink &m_sink;
    const Clock &m_clock;
    const TimingCost m_cost;
    const qint64 m_started;
    mutable qint64 m_lastEnd;
    // In picoseconds: the intervals of the calls, and the timing's cost taken
    // out of them and out of the intervals before them.
    mutable qint64 m_inCalls = 0;
    mutable qint64 m_timingWithin = 0;
    mutable qint64 m_timingAround = 0;
};
