#pragma once

#include <QString>

// The directory store of a busy server that the benchmarks load: users,
// groups and share points generated in the Mac's own layout.
namespace GeneratedStore {

inline constexpr int kUsers = 10000;
inline constexpr int kGroups = 10000;
inline constexpr int kShares = 1000;

// Makes the folder given on the command line the system root, generating
// the store in it unless it already holds one (a kept folder saves the
// generation next time); without one, a temporary folder for this run.
// The system tools are the staged bundle's stand-ins.
void useStore(int argc, char *argv[]);

} // namespace GeneratedStore
