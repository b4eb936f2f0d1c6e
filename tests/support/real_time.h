#pragma once
// Tests that run in real time, on a machine that may take the test away for a while: CI machines
// are shared, and a test may stand still for seconds between any two of its steps. Such a test
// never bounds the time a step takes from above. A wait for what must happen counts its naps instead
// of reading the clock, so a hold costs it one nap; its limit is there only to end a hang, far above
// what any wait needs, and a wait that is met ends at once. Where a test must show that a step did
// not spin, it measures the CPU time of its thread, which a hold does not add to.
#include <sys/resource.h>

#include <cmath>

#include "platform/runtime.h"

namespace sqtest {

// The limit of a wait for something that must happen: reached only when it never does.
inline constexpr double kHangSeconds = 60;
inline constexpr int kHangMs = static_cast<int>(kHangSeconds * 1000);

// Naps `nap` seconds at a time in the event loop (sq::Delay) until `done` holds, for at most
// `seconds` of naps; true when it held.
template <class Done>
bool waitInRealTime(Done&& done, double seconds = kHangSeconds, double nap = 0.02) {
    const long naps = std::lround(std::ceil(seconds / nap));
    for (long n = 0; n < naps; ++n) {
        if (done()) return true;
        sq::Delay(nap);
    }
    return done();
}

// The CPU time the calling thread has used, in seconds.
inline double threadCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace sqtest
