#pragma once
// Other local users beside a test: a child process with the ids of `nobody` that repeats one step
// (renaming, linking, planting files) until the test stops it; and one step done once as a user of
// the test's choosing. Giving a process other ids needs root (CI runs as root); elsewhere start()
// says false, runAs() -1, and the test skips with a message.
//
// A repeated step runs in a child forked from a process with threads, so it may make system calls
// only: nothing that allocates or takes a lock another thread may have held at the fork.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_support.h"

namespace sqtest {

inline constexpr uid_t kOtherUser = 65534;
inline constexpr const char* kNoOtherUser = "acting as another user (chown, setuid) needs root";

class OtherUserLoop {
public:
    OtherUserLoop() = default;
    ~OtherUserLoop() { stop(); }
    OtherUserLoop(const OtherUserLoop&) = delete;
    OtherUserLoop& operator=(const OtherUserLoop&) = delete;

    // Starts repeating `step` as the other user; false where the process may not take those ids.
    template <class Step>
    bool start(Step step) {
        if (::geteuid() != 0) return false;
        m_child = ::fork();
        if (m_child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
                ::_exit(1);
            for (;;) step();
        }
        return m_child > 0;
    }

    void stop() {
        if (m_child <= 0) return;
        ::kill(m_child, SIGKILL);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
};

// A user known only by its numbers (no passwd entry needed): its user and group ids and the further
// groups it is in.
struct UserIds {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Runs `step` as runInChild does, in a child whose effective ids, and groups, are those of `user`;
// -1 also where the child could not take those ids. The test process keeps its own ids.
template <class Step>
int runAs(const UserIds& user, Step step) {
    if (::geteuid() != 0) return -1;
    return runInChild([&] {
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setegid(user.gid) != 0 ||
            ::seteuid(user.uid) != 0)
            return 255;
        return step();
    });
}

// Where a folder that every user may reach can be made: the temporary folder (TMPDIR) where the
// other user reaches it, else the system's shared one. A private TMPDIR (mode 0700, as pam_tmpdir
// makes one) is reachable by its owner only. The kernel answers, asked as the other user; where the
// process may not take that user's ids, the temporary folder.
inline std::string reachableTempRoot() {
    const std::string temporary = std::filesystem::temp_directory_path().string();
    static std::string askedFor, answer;
    if (askedFor == temporary) return answer;
    const UserIds other{kOtherUser, kOtherUser, {}};
    answer = temporary;
    for (const std::string& candidate : {temporary, std::string("/tmp"), std::string("/var/tmp")}) {
        const std::string inside = candidate + "/.";
        const int reached = runAs(other, [&] {
            const int fd = ::open(inside.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 ? 0 : 1;
        });
        if (reached == -1) break;
        if (reached == 0) {
            answer = candidate;
            break;
        }
    }
    askedFor = temporary;
    return answer;
}

// A fresh folder that every user may reach, made where reachableTempRoot() says and removed with
// all it holds at the end of the scope by the process that made it. Tests that act as another user
// make their files here: the test run's own folder is private.
class ReachableTempDir {
public:
    ReachableTempDir() {
        if (m_folder.make(reachableTempRoot() + "/sonoquant-shared-XXXXXX"))
            ::chmod(m_folder.path().c_str(), 0755);
    }

    [[nodiscard]] const std::string& path() const { return m_folder.path(); }

private:
    OwnedFolder m_folder;
};

}  // namespace sqtest
