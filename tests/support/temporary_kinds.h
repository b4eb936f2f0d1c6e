#pragma once
// Runs a test of the writer with each kind of temporary file a system may leave it: files without a
// name, as on most file systems; the same named through /proc, as an older kernel lets an
// unprivileged process name them; and named ones, as on a file system without unnamed files. The
// system calls answer as there, so the writer's own fallbacks run. Every guarantee holds with each.
#include <gtest/gtest.h>

#include <cerrno>

#include "support/write_switches.h"

namespace sqtest {

template <class Test>
void withEachTemporaryKind(Test&& test) {
    const struct {
        const char* what;
        int unnamedFiles;
        int linkDescriptor;
    } kinds[] = {
        {"unnamed temporary files", 0, 0},
        {"unnamed temporary files named through /proc", 0, ENOENT},
        {"named temporary files", EOPNOTSUPP, 0},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const ScopedWriteSwitches switches;
        switches->unnamedFiles = kind.unnamedFiles;
        switches->linkDescriptor = kind.linkDescriptor;
        test(kind.unnamedFiles != 0);
    }
}

}  // namespace sqtest
