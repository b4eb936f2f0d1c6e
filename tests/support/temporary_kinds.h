#pragma once
// Runs a test of the atomic writer with each kind of temporary file a system may leave it: files
// without a name, as on most file systems; the same named through /proc, as an older kernel lets an
// unprivileged process name them; and named ones, as on a file system without unnamed files. The
// system calls answer as there, so the writer's own fallbacks run. Every guarantee holds with each.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/write_switches.h"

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
    struct Restore {
        ~Restore() {
            sq::writeSwitches().unnamedFiles = 0;
            sq::writeSwitches().linkDescriptor = 0;
        }
    } restore;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        sq::writeSwitches().unnamedFiles = kind.unnamedFiles;
        sq::writeSwitches().linkDescriptor = kind.linkDescriptor;
        test(kind.unnamedFiles != 0);
    }
}

}  // namespace sqtest
