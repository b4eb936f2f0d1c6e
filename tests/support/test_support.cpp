#include "support/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/vb_error.h"

namespace sqtest {

namespace {

namespace fs = std::filesystem;

// Names the run's folder for the processes that run the test program anew inside the run: a death
// test's child starts again from main and ends without running a destructor, so a folder of its
// own would stay behind.
constexpr const char* kRunFolderVariable = "SQ_TEST_RUN_FOLDER";

bool isFolder(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Names `folder` in `variable`, made private to the user as a runtime folder must be.
void usePrivateFolder(const char* variable, const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    ::chmod(folder.c_str(), 0700);
    ::setenv(variable, folder.c_str(), 1);
}

// Gives the owner every right on `folder` and each folder below it, so that a folder a test left
// closed can be emptied.
void openFolders(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) openFolders(it->path());
    }
}

void removeTree(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (!error) return;
    openFolders(path);
    fs::remove_all(path, error);
}

// The folder that holds everything a test run makes, removed by the process that made it at its end.
class RunFolder {
public:
    RunFolder() {
        const char* inherited = std::getenv(kRunFolderVariable);
        if (inherited && isFolder(inherited)) {
            m_folder.use(inherited);
            return;
        }
        if (!m_folder.make(QDir::tempPath().toStdString() + "/sonoquant-test-XXXXXX")) {
            std::fprintf(stderr, "no folder for the test run in %s: %s\n",
                         QDir::tempPath().toLocal8Bit().data(), std::strerror(errno));
            std::_Exit(1);
        }
        ::setenv(kRunFolderVariable, m_folder.path().c_str(), 1);
    }

    [[nodiscard]] const std::string& path() const { return m_folder.path(); }
    [[nodiscard]] bool madeHere() const { return m_folder.madeHere(); }

private:
    OwnedFolder m_folder;
};

RunFolder& runFolder() {
    static RunFolder folder;
    return folder;
}

// Made as the program loads, before any test can fork.
[[maybe_unused]] const bool g_runFolderMade = (runFolder(), true);

}  // namespace

std::string runFolderPath() {
    return runFolder().path();
}

std::string dataHome() {
    // A process started anew inside the run gets a fresh program folder, as a run of its own would.
    static const std::string home =
        runFolder().path() + (runFolder().madeHere() ? "/data" : "/data-" + std::to_string(::getpid()));
    return home;
}

void useRunsOwnRuntimeFolder() {
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given) return;
    usePrivateFolder("XDG_RUNTIME_DIR", runFolder().path() + "/runtime");
}

void keepSessionInRunFolder() {
    const std::string home = runFolder().path() + "/home";
    usePrivateFolder("HOME", home);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    usePrivateFolder("XDG_RUNTIME_DIR", runFolder().path() + "/runtime");
    // An address no bus answers at: Qt's library then connects to none and starts none.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

OwnedFolder::~OwnedFolder() {
    if (madeHere()) removeTree(m_path);
}

bool OwnedFolder::make(std::string pattern) {
    if (!::mkdtemp(pattern.data())) return false;
    m_path = std::move(pattern);
    m_maker = ::getpid();
    return true;
}

bool OwnedFolder::madeHere() const {
    return !m_path.empty() && m_maker == ::getpid();
}

std::string makeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    // Made only where no folder is yet: a forked child counts on from its parent's number, and a
    // process started anew inside the run from 0.
    for (;;) {
        const std::string path = runFolder().path() + "/" + tag + "-" + std::to_string(counter++);
        if (::mkdir(path.c_str(), 0777) == 0) return path;
        if (errno != EEXIST) {
            std::fprintf(stderr, "no folder %s: %s\n", path.c_str(), std::strerror(errno));
            return path;
        }
    }
}

ToolResult runTool(const std::string& command) {
    ToolResult result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) result.output.append(buf.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string runCommand(const std::string& command) {
    return runTool(command).output;
}

int errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const sq::VbError& e) {
        return e.number();
    }
    return 0;
}

std::string caseName(std::string_view what) {
    std::string name;
    bool upper = false;
    for (const char ch : what) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            name += upper ? static_cast<char>(std::toupper(c)) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

}  // namespace sqtest
