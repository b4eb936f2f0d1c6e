// The command-line simulator as a person runs it: it announces its terminal in the ports folder,
// refuses a second claim on the same COM number, and removes its entry when stopped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "metersim/port_entry.h"
#include "platform/com_ports.h"
#include "platform/runtime.h"
#include "platform/text_file.h"
#include "support/real_time.h"

namespace {

using namespace sq::metersim;
using sqtest::kHangMs;

// Resolved from the folder of the running test executable, so the simulator is found only where
// both are built in one tree; otherwise each test skips.
QString programPath() {
    return QCoreApplication::applicationDirPath() + "/../tools/metersim/metersim";
}

TEST(MetersimProgram, claimsItsPortEntryRefusesASecondAndCleansUp) {
    if (!QFileInfo::exists(programPath())) GTEST_SKIP() << "metersim is not built";
    // 218 here and 219 in the next test keep each test on its own entry file.
    const int com = 218;
    std::string entry = portEntryPath(com);
    // Clears an entry left by an interrupted run, so the wait below can only be satisfied by the
    // simulator started here.
    std::remove(entry.c_str());

    QProcess first;
    first.start(programPath(), {"--com", QString::number(com), "--demo", "--quiet"});
    ASSERT_TRUE(first.waitForStarted(kHangMs));
    // The entry appears some time after the process starts, so the test polls for it in real time.
    ASSERT_TRUE(sqtest::waitInRealTime([&] { return sq::fileExists(entry); }));
    std::string line = sq::readFileBytes(entry).value_or("");
    // rfind at position 0 is a starts-with test: the entry begins with the pseudo-terminal's path.
    EXPECT_EQ(line.rfind("/dev/pts/", 0), 0u) << line;
    // The line ends with the simulator's process id and CRLF, for example "... 4321\r\n".
    EXPECT_NE(line.find(" " + std::to_string(first.processId()) + "\r\n"), std::string::npos) << line;

    QProcess second;
    second.start(programPath(), {"--com", QString::number(com)});
    ASSERT_TRUE(second.waitForFinished(kHangMs));
    // A second claim on a COM number whose owner still runs exits with 1, distinct from the 2
    // given for bad arguments.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("still running"));

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(kHangMs));
    // SIGTERM is a clean stop: exit code 0, the entry removed, and the demo records reported on
    // stdout.
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(sq::fileExists(entry));
    EXPECT_TRUE(first.readAllStandardOutput().contains("3 stored record(s)"));
}

// A simulator killed outright cannot remove its entry; its lock dies with it, so the program sees
// the entry as stale, removes it, and never opens the terminal it names.
TEST(MetersimProgram, theEntryOfAKilledSimulatorIsStaleToTheProgram) {
    if (!QFileInfo::exists(programPath())) GTEST_SKIP() << "metersim is not built";
    const int com = 219;
    std::string entry = portEntryPath(com);
    std::remove(entry.c_str());
    QProcess sim;
    sim.start(programPath(), {"--com", QString::number(com), "--quiet"});
    ASSERT_TRUE(sim.waitForStarted(kHangMs));
    ASSERT_TRUE(sqtest::waitInRealTime([&] { return sq::fileExists(entry); }));
    const std::string line = sq::readFileBytes(entry).value_or("");
    // The text before the first space is the terminal path; resolving the live entry gives that
    // same device.
    EXPECT_EQ(sq::resolveComPort(com).devicePath, line.substr(0, line.find(' ')));

    ::kill(static_cast<pid_t>(sim.processId()), SIGKILL);
    ASSERT_TRUE(sim.waitForFinished(kHangMs));
    // SIGKILL leaves the process no chance to clean up, so the file is still there before the next
    // resolve.
    EXPECT_TRUE(sq::fileExists(entry));
    EXPECT_EQ(sq::resolveComPort(com).kind, sq::ComPortLocation::Kind::None);
    // Resolving both refused the entry and deleted it, so the order of these three checks matters.
    EXPECT_FALSE(sq::fileExists(entry));
}

TEST(MetersimProgram, badArgumentsAreRefused) {
    if (!QFileInfo::exists(programPath())) GTEST_SKIP() << "metersim is not built";
    // Each set is refused with exit code 2: no arguments at all, COM numbers 0 and 257, and
    // non-numeric or negative option values.
    const QStringList cases[] = {
        {},
        {"--com", "0"},
        {"--com", "257"},
        {"--com", "3", "--demo", "--records", "x"},
        {"--com", "3", "--busy-window", "-1"},
        {"--com", "3", "--latency", "soon"},
    };
    for (const QStringList& args : cases) {
        QProcess p;
        p.start(programPath(), args);
        ASSERT_TRUE(p.waitForFinished(kHangMs));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
}

}  // namespace
