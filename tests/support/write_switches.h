#pragma once
// The writer's switches for tests: a disk that refuses every write, named temporary files as on a
// file system without unnamed ones, and renames that cannot be guarded.
#include "platform/write_switches.h"

namespace sqtest {

// Makes every later atomic write fail with this error number, as a full or read-only disk would
// (0: writes work again). Tests run as root and cannot make a folder refuse writing.
inline void setAtomicWriteFault(int error) {
    sq::writeSwitches().fault = error;
}
inline void setNamedTemporaryFiles(bool named) {
    sq::writeSwitches().namedTemporaryFiles = named;
}
inline void setUnguardedRenames(bool unguarded) {
    sq::writeSwitches().unguardedRenames = unguarded;
}

}  // namespace sqtest
