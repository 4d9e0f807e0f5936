#include "common/core/Backtrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kMostFrames = 256;

// "module(_ZN3FooC1Ev+0x12) [0x...]" with the mangled name made readable.
QString readableFrame(const char *symbol)
{
    QString frame = QString::fromLocal8Bit(symbol);
    const qsizetype open = frame.indexOf(QLatin1Char('('));
    const qsizetype plus = frame.indexOf(QLatin1Char('+'), open + 1);
    if (open < 0 || plus <= open + 1)
        return frame;
    const QByteArray mangled = frame.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled)
        return frame;
    return frame.left(open + 1) + QString::fromLocal8Bit(demangled.get()) + frame.mid(plus);
}

} // namespace

namespace Backtrace {

QStringList Frames(int maxFrames, int skip)
{
    void *addresses[kMostFrames];
    const int recorded = ::backtrace(addresses, kMostFrames);
    // The caller's frame is the one that Frames returns to. The frames before
    // it are Frames itself and whatever the platform puts between it and the
    // capture (a sanitizer's wrapper of backtrace, for one).
    const int caller = int(std::find(addresses, addresses + recorded, __builtin_return_address(0)) - addresses);
    const int first = std::min(recorded, caller + std::max(skip, 0));
    int count = recorded - first;
    if (maxFrames > 0)
        count = std::min(count, maxFrames);
    QStringList frames;
    if (count <= 0)
        return frames;
    const std::unique_ptr<char *, decltype(&std::free)> symbols(::backtrace_symbols(addresses + first, count),
                                                                &std::free);
    for (int i = 0; i < count; ++i)
        frames.append(symbols ? readableFrame(symbols.get()[i]) : QString::number(quintptr(addresses[first + i]), 16));
    return frames;
}

} // namespace Backtrace
