#pragma once
// Guards a test of a read that, when the read has no bound, blocks for good or grows without end,
// so that such a test fails instead of hanging the suite or filling the memory.
//
// Once `seconds` have passed in naps, the guard keeps opening `fifo` (when given) for writing and closing it
// again: a reader blocked in opening that pipe then reads an empty pipe and returns, and the test
// fails (the guard reports the hold-up when it is dropped). A read still going the hang guard's
// time later (support/real_time.h), or a process grown by more than `growthMb` since the guard was
// made, ends the test program at once with a message. The guard counts its naps rather than reading
// the clock, so a hold of the test costs it one nap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "support/real_time.h"

namespace sqtest {

class ReadWatchdog {
public:
    explicit ReadWatchdog(std::string what, std::string fifo = {}, double seconds = 5, long growthMb = 512)
        : m_what(std::move(what)), m_fifo(std::move(fifo)), m_limitKb(residentKb() + growthMb * 1024) {
        m_thread = std::thread([this, seconds] { watch(seconds); });
    }
    ~ReadWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (m_heldUp) ADD_FAILURE() << m_what << ": the read waited on the pipe until the guard opened it";
    }
    ReadWatchdog(const ReadWatchdog&) = delete;
    ReadWatchdog& operator=(const ReadWatchdog&) = delete;

private:
    static long residentKb() {
        long pages = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    [[noreturn]] void giveUp(const char* why) const {
        std::fprintf(stderr, "\n*** %s: %s; the test program ends here\n", m_what.c_str(), why);
        std::fflush(stderr);
        std::_Exit(1);
    }

    void watch(double seconds) {
        constexpr double nap = 0.005;
        const long napsBeforeOpening = std::lround(seconds / nap);
        const long napsBeforeGivingUp = napsBeforeOpening + std::lround(kHangSeconds / nap);
        std::unique_lock<std::mutex> lock(m_mutex);
        for (long naps = 1;
             !m_wake.wait_for(lock, std::chrono::duration<double>(nap), [this] { return m_done; }); ++naps) {
            if (residentKb() > m_limitKb) giveUp("the read keeps growing");
            if (!m_fifo.empty() && naps > napsBeforeOpening) {
                // Succeeds only while a reader waits in opening the pipe.
                const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_heldUp = true;
                    ::close(fd);
                }
            }
            if (naps > napsBeforeGivingUp) giveUp("the read did not return");
        }
    }

    std::string m_what;
    std::string m_fifo;
    long m_limitKb;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_heldUp = false;
    std::thread m_thread;
};

}  // namespace sqtest
