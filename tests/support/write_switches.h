#pragma once
// The writer's switches for tests (platform/write_switches.h): a disk that refuses every write, and
// system calls that answer as on another file system or an older kernel, so that the writer's own
// fallbacks run.
#include <cerrno>

#include "platform/write_switches.h"

namespace sqtest {

// Makes every later atomic write fail with this error number, as a full or read-only disk would
// (0: writes work again). Tests run as root and cannot make a folder refuse writing.
inline void setAtomicWriteFault(int error) {
    sq::writeSwitches().fault = error;
}
// Files without a name are refused as on a file system that has none, so the writer names its own.
inline void setNamedTemporaryFiles(bool named) {
    sq::writeSwitches().unnamedFiles = named ? EOPNOTSUPP : 0;
}
// Renames with flags are refused as on a file system that cannot guard them.
inline void setUnguardedRenames(bool unguarded) {
    sq::writeSwitches().renameFlags = unguarded ? EINVAL : 0;
}

// The writer's switches for one scope: set through ->, back as they were at its end.
class ScopedWriteSwitches {
public:
    ScopedWriteSwitches() : m_before(sq::writeSwitches()) {}
    explicit ScopedWriteSwitches(const sq::WriteSwitches& switches) : ScopedWriteSwitches() {
        sq::writeSwitches() = switches;
    }
    ~ScopedWriteSwitches() { sq::writeSwitches() = m_before; }
    ScopedWriteSwitches(const ScopedWriteSwitches&) = delete;
    ScopedWriteSwitches& operator=(const ScopedWriteSwitches&) = delete;

    sq::WriteSwitches* operator->() const { return &sq::writeSwitches(); }

private:
    sq::WriteSwitches m_before;
};

}  // namespace sqtest
