#pragma once
// One step of a test run in a child process of its own, so that what it changes of the process (its
// ids, its limits, its descriptors) leaves the test process as it was.
#include <sys/wait.h>
#include <unistd.h>

// Writes what a process ran so far, in a build with --coverage (none elsewhere).
extern "C" void __gcov_dump() __attribute__((weak));

namespace sqtest {

// Runs `step`, which returns a number from 0 to 254 (an error number, say), once in a forked child
// and returns that number, or -1 where the child did not end by returning. The step may write
// files through the program's code: glibc's fork leaves the allocator usable.
template <class Step>
int runInChild(Step step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int result = step() & 0xff;
        // The counters' files belong to the test process's user, which a child of root may take back.
        if (__gcov_dump) {
            if (::getuid() == 0) (void)::seteuid(0);
            __gcov_dump();
        }
        ::_exit(result);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

}  // namespace sqtest
