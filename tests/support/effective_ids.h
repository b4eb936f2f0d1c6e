#pragma once
// Acting as an ordinary user beside a test that runs as root: while an object of this lives, the
// process's effective user and group are those given (seteuid, setegid), which also empties root's
// effective capabilities, as the kernel does on such a switch; the real ids stay root's, which gives
// root back at the end. Where the process is not root nothing changes, and acting() says so.
//
// Ids without a user of the system are fine: the kernel judges by number. Threads of the process
// switch with it (glibc switches them all).
#include <gtest/gtest.h>
#include <unistd.h>

namespace sqtest {

// Numbers of no user or group of the system: a team, two of its members and an outsider.
inline constexpr gid_t kTeam = 47470;
inline constexpr uid_t kMember = 47471;
inline constexpr uid_t kColleague = 47472;
inline constexpr uid_t kOutsider = 47473;
inline constexpr const char* kNotRoot = "acting as another user (seteuid, chown) needs root";

class EffectiveIds {
public:
    EffectiveIds(uid_t user, gid_t group) {
        if (::geteuid() != 0 || ::setegid(group) != 0) return;
        m_switched = ::seteuid(user) == 0;
        if (!m_switched) {
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    ~EffectiveIds() {
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    EffectiveIds(const EffectiveIds&) = delete;
    EffectiveIds& operator=(const EffectiveIds&) = delete;

    [[nodiscard]] bool acting() const { return m_switched; }

private:
    bool m_switched = false;
};

}  // namespace sqtest
