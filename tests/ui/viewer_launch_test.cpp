// Opening a PDF in the desktop's viewer, with a stand-in for the desktop's launcher: where no viewer
// is installed, each PDF report put about 20 lines of the launcher's complaints on the terminal the
// program was started from. Each case runs in a child process that catches its own streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/qt_dialogs.h"
#include "support/test_support.h"

namespace sq {
namespace {

// How the child ends: what the opening answered, what the launcher did, and whether anything
// reached the process's streams meanwhile.
enum ChildEnd { kLaunched = 0, kNotLaunched, kLauncherNeverRan, kWrongFileGiven, kWroteToTheStreams };

// A folder that holds a launcher like the desktop's where no PDF viewer is installed: it complains
// on both streams, then writes the argument it was given to `given`.
std::string folderWithComplainingLauncher(const std::string& given) {
    const std::string folder = sqtest::makeTempDir("launcher");
    const std::string launcher = folder + "/xdg-open";
    std::ofstream(launcher) << "#!/bin/sh\n"
                               "PATH=/usr/bin:/bin\n"
                               "echo \"/usr/bin/xdg-open: 882: x-www-browser: not found\"\n"
                               "echo \"/usr/bin/xdg-open: 882: firefox: not found\" >&2\n"
                               "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                               "printf '%s' \"$1\" > '"
                            << given << ".part' && mv '" << given << ".part' '" << given << "'\n";
    chmod(launcher.c_str(), 0755);
    return folder;
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void redirect(int stream, const std::string& file) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(descriptor, stream);
    close(descriptor);
}

// Opens `pdf` with only `path` to find the launcher in and ends the process saying how it went;
// waits (sleeping) for a launcher that was started to finish. What reached standard output or
// error meanwhile is caught in files, and repeated on standard error for the test's message.
[[noreturn]] void openAndEnd(const std::string& path, const std::string& pdf, const std::string& given) {
    setenv("PATH", path.c_str(), 1);
    const std::string caught = sqtest::makeTempDir("streams");
    const int standardError = dup(STDERR_FILENO);
    redirect(STDOUT_FILENO, caught + "/out");
    redirect(STDERR_FILENO, caught + "/err");
    QtDialogs service;
    const bool launched = service.openWithViewer(pdf);
    if (launched)
        for (int wait = 0; wait < 1000 && access(given.c_str(), F_OK) != 0; ++wait) usleep(10000);
    const std::string written = contentsOf(caught + "/out") + contentsOf(caught + "/err");
    dup2(standardError, STDERR_FILENO);
    std::fputs(written.c_str(), stderr);
    if (!written.empty()) std::_Exit(kWroteToTheStreams);
    if (!launched) std::_Exit(kNotLaunched);
    if (access(given.c_str(), F_OK) != 0) std::_Exit(kLauncherNeverRan);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(pdf));
    std::_Exit(contentsOf(given) == url.toEncoded().toStdString() ? kLaunched : kWrongFileGiven);
}

TEST(ViewerLaunchDeathTest, theLaunchersComplaintsReachNeitherOfTheProgramsStreams) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // Qt runs threads; do not fork mid-flight
    const std::string given = sqtest::makeTempDir("given") + "/argument";
    const std::string launchers = folderWithComplainingLauncher(given);
    const std::string pdf = sqtest::makeTempDir("PDF") + "/2024-12-12 14-23-23";
    EXPECT_EXIT(openAndEnd(launchers, pdf, given), ::testing::ExitedWithCode(kLaunched), "");
}

// Whether the launch worked is still known, and saying so is the caller's business.
TEST(ViewerLaunchDeathTest, aMissingLauncherIsAnsweredFalseWithoutAWord) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string noLauncher = sqtest::makeTempDir("no-launcher");
    const std::string pdf = sqtest::makeTempDir("PDF") + "/report";
    EXPECT_EXIT(openAndEnd(noLauncher, pdf, noLauncher + "/argument"),
                ::testing::ExitedWithCode(kNotLaunched), "");
}

}  // namespace
}  // namespace sq
