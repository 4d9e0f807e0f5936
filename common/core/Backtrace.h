#pragma once

#include <QStringList>

// The native call stack of the calling thread, one text per frame, the
// innermost first: "<module>(<symbol>+<offset>) [<address>]", symbols
// demangled where the module exports them.
namespace Backtrace {

// At most maxFrames frames (0: all the platform records, up to 256) from the
// caller's frame outwards, leaving out the innermost skip of them (1: the
// caller's own). Frames itself and the platform's capture are never among
// them.
[[gnu::noinline]] QStringList Frames(int maxFrames = 0, int skip = 2);

} // namespace Backtrace
