// scripts/with-holds stopped by a person while it holds its program: the program must take Ctrl-C
// (a script's background job starts with SIGINT and SIGQUIT ignored), no process may be left
// stopped or holding, and the script ends as its program ends, by the signal where the program died
// of it, else with the program's own status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/real_time.h"

namespace {

// What a program that with-holds runs and holds says first: its process id and the signals it
// ignores. Anything it sets up comes before, as the test signals it once it has said this.
const std::string kSayWhoItIs = "echo \"program $$ $(grep ^SigIgn: /proc/$$/status)\"; ";

// "pid (name) state" of each process of `session`.
std::vector<std::string> processesOf(pid_t session) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; it != end; it.increment(error)) {
        std::ifstream in(it->path() / "stat");
        std::string stat;
        const size_t name = std::getline(in, stat) ? stat.rfind(')') : std::string::npos;
        if (name == std::string::npos) continue;
        std::istringstream fields(stat.substr(name + 1));
        char state = '?';
        pid_t parent = 0, group = 0, itsSession = 0;
        fields >> state >> parent >> group >> itsSession;
        if (itsSession == session) found.push_back(stat.substr(0, name + 1) + " " + state);
    }
    return found;
}

char stateOf(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() ? '?' : stat[name + 2];
}

// with-holds with holds of 30 s, started as a terminal starts a job: in a session and process group
// of its own, taking SIGINT and SIGQUIT.
class HeldProgram {
public:
    explicit HeldProgram(const std::string& program) {
        std::vector<const char*> argv = {
            "bash", SQ_SOURCE_DIR "/scripts/with-holds", "--hold", "30", "sh", "-c", program.c_str(),
            nullptr};
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_script = ::fork();
        if (m_script == 0) {
            ::setsid();
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGQUIT, SIG_DFL);
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            ::execvp(argv[0], const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        ::close(fds[1]);
        m_output = fds[0];
        ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    }
    ~HeldProgram() {
        if (m_output >= 0) ::close(m_output);
        if (m_script <= 0) return;
        for (const std::string& left : processesOf(m_script)) ::kill(std::stoi(left), SIGKILL);
        if (!m_ended) ::waitpid(m_script, nullptr, 0);
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    [[nodiscard]] pid_t script() const { return m_script; }

    // The program's process id and the signals it started ignoring, once it has said them; 0 before.
    pid_t program(unsigned long& ignored) {
        char buffer[256];
        for (ssize_t n; (n = ::read(m_output, buffer, sizeof buffer)) > 0;) m_said.append(buffer, n);
        const size_t lineEnd = m_said.find('\n');
        if (lineEnd == std::string::npos) return 0;
        std::istringstream said(m_said.substr(0, lineEnd));
        std::string word, label;
        pid_t pid = 0;
        said >> word >> pid >> label >> std::hex >> ignored;
        return word == "program" && label == "SigIgn:" && said ? pid : 0;
    }

    // True once the script has ended; its status in `status`.
    bool ended(int& status) {
        m_ended = m_ended || ::waitpid(m_script, &status, WNOHANG) == m_script;
        return m_ended;
    }

    [[nodiscard]] const std::string& said() const { return m_said; }

private:
    pid_t m_script = -1;
    int m_output = -1;
    std::string m_said;
    bool m_ended = false;
};

unsigned long bitOf(int signal) {
    return 1UL << (signal - 1);
}

TEST(WithHoldsTest, interruptedOrTerminatedWhileItHoldsItEndsAsItsProgramAndLeavesNoProcess) {
    const struct {
        const char* how;
        std::string program;
        int signal;
        bool toTheGroup;  // as Ctrl-C sends it
        int diesOf;       // the signal the script dies of, 0 where it exits
        int exitStatus;
    } cases[] = {
        {"interrupted", kSayWhoItIs + "exec sleep 1000", SIGINT, true, SIGINT, 0},
        {"terminated", kSayWhoItIs + "exec sleep 1000", SIGTERM, false, SIGTERM, 0},
        {"terminated, its program exiting with a status of its own",
         "trap 'kill $!; exit 3' TERM; " + kSayWhoItIs + "sleep 1000 & wait", SIGTERM, false, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        HeldProgram run(c.program);
        ASSERT_GT(run.script(), 0);
        unsigned long ignored = 0;
        pid_t program = 0;
        ASSERT_TRUE(sqtest::waitInRealTime([&] { return (program = run.program(ignored)) > 0; }))
            << run.said();
        EXPECT_EQ(ignored & (bitOf(SIGINT) | bitOf(SIGQUIT)), 0UL) << "the program ignores SIGINT or SIGQUIT";
        ASSERT_TRUE(sqtest::waitInRealTime([&] { return stateOf(program) == 'T'; })) << "never held";

        ::kill(c.toTheGroup ? -run.script() : run.script(), c.signal);
        int status = 0;
        ASSERT_TRUE(sqtest::waitInRealTime([&] { return run.ended(status); }));
        if (c.diesOf != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.diesOf)
                << "ended with status " << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitStatus)
                << "ended with status " << status;
        std::vector<std::string> left;
        EXPECT_TRUE(sqtest::waitInRealTime([&] { return (left = processesOf(run.script())).empty(); }))
            << ::testing::PrintToString(left);
    }
}

}  // namespace
