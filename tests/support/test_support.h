#pragma once
// Helpers shared by the test suites.
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace sqtest {

// Everything a test run makes lies in one folder of the temporary folder, which the process that
// made it removes at its end; a death test's child, which runs the test program anew, makes its
// folders there too.

// A fresh empty folder under the test run's temporary root.
std::string makeTempDir(const std::string& tag = "t");

// A folder that only the process that made it removes, with all it holds, when the object ends: a
// forked child ends without touching it, and a process started anew that is given it only uses it.
class OwnedFolder {
public:
    OwnedFolder() = default;
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    // Makes a fresh folder from `pattern`, whose name ends in XXXXXX; false where none could be made.
    bool make(std::string pattern);
    // Takes `path`, which another process made, to use.
    void use(std::string path) { m_path = std::move(path); }

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] bool madeHere() const;

private:
    std::string m_path;
    pid_t m_maker = 0;
};
// The test run's folder, which holds all the run makes.
std::string runFolderPath();
// Root of the test run's private XDG_DATA_HOME (so programFolder() is <root>/Sonoquant).
std::string dataHome();
// Where the session names no runtime folder (XDG_RUNTIME_DIR), names a private one of the test run:
// Qt would otherwise make one in the temporary folder and leave it there. Called before the
// application object is made.
void useRunsOwnRuntimeFolder();
// Points all that programs take from the user's session into the test run's folder, so that neither
// the test program nor the programs it starts write in the user's home: HOME, the XDG folders of
// settings, caches and state, a private runtime folder (even where the session names one), and no
// session bus, whose autolaunch would write into the home folder and start a bus of its own.
// Called before the application object is made and before any program is started.
void keepSessionInRunFolder();

// A shell command's exit status (-1 when it could not run or did not exit) and what it wrote, its
// standard output and standard error together.
struct ToolResult {
    int status = -1;
    std::string output;
};
ToolResult runTool(const std::string& command);
// What a shell command wrote, its standard output and standard error together.
std::string runCommand(const std::string& command);

// The number of the error `action` raises; 0 when it raises none.
int errorOf(const std::function<void()>& action);

// A test name made of a case's description: its letters and digits, each word after the first
// starting with a capital ("a link to a pipe" gives "aLinkToAPipe").
std::string caseName(std::string_view what);

// The process's umask. A test may read it by setting it; the program never does.
inline mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace sqtest
