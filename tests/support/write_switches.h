#pragma once
// The writer's switches for tests (platform/files/write_switches.h), for one scope: the writer's
// system calls answer as on another file system or an older kernel, or as a disk that refuses new
// files, so that the writer's own fallbacks run; at the end of the scope they are as they were.
#include "platform/files/write_switches.h"

namespace sqtest {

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
