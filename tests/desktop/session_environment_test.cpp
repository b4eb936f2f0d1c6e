// The X server, the window manager and the program the suite starts take nothing of the user's
// session: they start with the home folder and every XDG folder in the test run's folder, and with a
// bus address that names no bus. What a folder the session names holds afterwards shows only what
// some program happened to write; the environment a process started with shows where all of them
// would write, and that none would start a session bus.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_fixture.h"
#include "desktop/started_program.h"
#include "support/test_support.h"

namespace {

using Environment = std::map<std::string, std::string>;

// The environment `pid` was started with; empty where it cannot be read.
Environment startingEnvironment(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Environment environment;
    for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
        end = std::min(text.find('\0', start), text.size());
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return environment;
}

// This process's child running `program` (the X server and the window manager are its children);
// -1 where there is none.
pid_t childRunning(const std::string& program) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state parent ...", where the name may hold spaces and parentheses.
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = -1;
        rest >> state >> parent;
        if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == program)
            return static_cast<pid_t>(std::stoi(line.substr(0, open)));
    }
    return -1;
}

// What in `environment` would let a program write outside the run's folder or reach a session bus.
std::vector<std::string> wayOutOfTheRun(const Environment& environment) {
    const std::string run = sqtest::runFolderPath() + "/";
    std::vector<std::string> found;
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
                               "XDG_RUNTIME_DIR"}) {
        const auto it = environment.find(folder);
        if (it == environment.end())
            found.push_back(std::string(folder) + " unset");
        else if (it->second.rfind(run, 0) != 0)
            found.push_back(std::string(folder) + "=" + it->second);
    }
    const auto bus = environment.find("DBUS_SESSION_BUS_ADDRESS");
    if (bus == environment.end())
        found.emplace_back("DBUS_SESSION_BUS_ADDRESS unset");
    else if (bus->second != "disabled:")
        found.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->second);
    return found;
}

TEST(SessionEnvironmentTest, theServerTheWindowManagerAndTheProgramStartWithTheRunsFoldersAndNoBus) {
    sqtest::StartedProgram program;
    ASSERT_TRUE(program.started()) << program.problem();
    std::map<std::string, pid_t> started{{"the program", program.pid()}, {"Xvfb", childRunning("Xvfb")}};
    if (!sqtest::bareServer()) started["openbox"] = childRunning("openbox");

    for (const auto& [name, pid] : started) {
        ASSERT_GT(pid, 0) << name << " is not running";
        const Environment environment = startingEnvironment(pid);
        ASSERT_FALSE(environment.empty()) << "the environment of " << name << " cannot be read";
        EXPECT_EQ(wayOutOfTheRun(environment), std::vector<std::string>{})
            << name << " started with these, the run's folder being " << sqtest::runFolderPath();
    }
}

}  // namespace
