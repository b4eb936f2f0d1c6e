// The port class over the in-memory line (fast) and over pseudo-terminals (real time).
#include "link/com_port_api.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "link/link_fixture.h"
#include "link/pty_support.h"
#include "platform/runtime.h"
#include "platform/serial_termios.h"
#include "platform/vb_error.h"
#include "support/real_time.h"
#include "support/test_support.h"
#include "texts/platform_words.h"

using namespace sq;
using sqtest::Bytes;
using sqtest::kLinkSettings;
using sqtest::kMemoryCom;

namespace {

// Port number shared by the pseudo-terminal fixture and every CommOpen in PtyPortTest, so both
// refer to the same port table entry.
constexpr int kPtyCom = 40;

using sqtest::errorOf;

// The wording the text table gives by default.
OpenFailureWords englishWords() {
    // Built from the default text table, so the expected sentences below follow whatever wording
    // that table holds rather than a copy of it.
    LanguageTexts table;
    loadDefaultTexts(table);
    return openFailureWords(table);
}
// Computed once during static initialisation and shared by every open-failure test in this file.
const OpenFailureWords english = englishWords();

// Each test gets a fresh ComPortAPI over the in-memory line of MemoryLinkTest, whose m_pair and
// instrumentSends stand for the device side.
class PortClassTest : public sqtest::MemoryLinkTest {
protected:
    ComPortAPI api;
    // Checks number and source together; callers check LastErrorMessage separately where its
    // wording matters.
    void expectError(int32_t number, const std::string& source) {
        EXPECT_EQ(api.LastErrorNumber, number);
        EXPECT_EQ(api.LastErrorSource, source);
    }
};

TEST_F(PortClassTest, opensOnceAndAnswersMinusTwoAfterwards) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    int32_t handle = api.IsActivity(kMemoryCom);
    EXPECT_GT(handle, 0);
    EXPECT_TRUE(api.IsOpen(kMemoryCom));
    EXPECT_EQ(api.port(kMemoryCom).Dcb.baud, 57600u);

    // A second open of an open port answers -2 with error number -1 and does not apply its mode
    // text, so baud=9600 never reaches the settings.
    EXPECT_EQ(api.CommOpen(kMemoryCom, "COM7", "baud=9600"), -2);
    EXPECT_EQ(api.LastErrorNumber, -1);
    EXPECT_EQ(api.LastErrorSource, "CommOpen");
    EXPECT_EQ(api.LastErrorMessage, "Port in use.");
    EXPECT_EQ(api.IsActivity(kMemoryCom), handle);
    EXPECT_EQ(api.port(kMemoryCom).Dcb.baud, 57600u) << "settings untouched";
}

// Exclusivity holds across objects: the second object's open returns EBUSY as its result and
// leaves it with handle -1, and it succeeds once the first object closes.
TEST_F(PortClassTest, anotherPortObjectCannotOpenTheSameLine) {
    ComPortAPI other;
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    EXPECT_EQ(other.CommOpen(kMemoryCom, "COM7", kLinkSettings), EBUSY);
    EXPECT_EQ(other.IsActivity(kMemoryCom), -1);
    ASSERT_EQ(api.CommClose(kMemoryCom), 0);
    EXPECT_EQ(other.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
}

// The port is created and opened before the mode text is parsed, so a bad parity letter returns
// EINVAL yet leaves the port open, and a further open answers -2.
TEST_F(PortClassTest, anInvalidModeTextFailsAfterThePortWasCreated) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    ASSERT_EQ(api.CommClose(kMemoryCom), 0);
    int32_t result = api.CommOpen(kMemoryCom, "COM7", "baud=57600 parity=X data=8 stop=1");
    EXPECT_EQ(result, EINVAL);
    expectError(EINVAL, "CommOpen (BuildCommDCB)");
    EXPECT_TRUE(api.IsOpen(kMemoryCom));
    EXPECT_EQ(api.port(kMemoryCom).Dcb.baud, 9600u) << "the port's previous settings stay";
    EXPECT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), -2);
}

TEST_F(PortClassTest, aMissingDeviceLeavesHandleMinusOne) {
    std::filesystem::create_directories(comPortsFolder());
    std::string entry = comPortsFolder() + "/COM41";
    // Removed first so create_symlink does not throw on an entry left by an earlier run.
    std::filesystem::remove(entry);
    std::filesystem::create_symlink("/dev/pts/does-not-exist", entry);
    // The entry exists but its target does not, so the failure comes from the CreateFile step
    // rather than from looking up the port.
    EXPECT_EQ(api.CommOpen(41, "COM41", kLinkSettings), ENOENT);
    expectError(ENOENT, "CommOpen (CreateFile)");
    EXPECT_FALSE(api.LastErrorMessage.empty());
    EXPECT_EQ(api.IsActivity(41), -1);
    EXPECT_FALSE(api.IsOpen(41));
    std::filesystem::remove(entry);
}

TEST_F(PortClassTest, readTakesWhatIsQueuedAndLeavesTheBufferWhenNothingIs) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    Bytes buffer{1, 2, 3};
    // With nothing queued, the read returns 0 and does not clear the caller's buffer.
    EXPECT_EQ(api.CommRead(kMemoryCom, buffer, 4096), 0);
    EXPECT_EQ(buffer, Bytes({1, 2, 3}));

    Bytes queued(37);
    // Distinct values 100 to 136, so a dropped or reordered byte shows in the comparison.
    for (size_t i = 0; i < queued.size(); ++i) queued[i] = static_cast<uint8_t>(i + 100);
    instrumentSends(queued);
    EXPECT_EQ(api.CommRead(kMemoryCom, buffer, 1), 37) << "the size argument is ignored";
    EXPECT_EQ(buffer, queued);
}

TEST_F(PortClassTest, readLetsEventsRunBeforeLookingAtTheQueue) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    // Scheduled with no delay: the two bytes exist only once events run, so a count of 2 shows
    // CommRead runs events before it reads the queue.
    Runtime::get().callAfter(0, [this] { instrumentSends({9, 8}); });
    Bytes buffer;
    EXPECT_EQ(api.CommRead(kMemoryCom, buffer), 2);
}

TEST_F(PortClassTest, writeRunsEventsOnlyAfterTheFrameIsInThePort) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    size_t queuedWhenEventRan = 0;
    int eventRuns = 0;
    // Records how many bytes the instrument side held when the event ran; 5 means the whole frame
    // was already in the port.
    Runtime::get().callAfter(0, [&] {
        ++eventRuns;
        queuedWhenEventRan = m_pair->instrument().queued();
    });
    EXPECT_EQ(api.CommWrite(kMemoryCom, {0x02, 0x00, 0x01, 0x00, 0x01}), 5);
    EXPECT_EQ(eventRuns, 1);
    EXPECT_EQ(queuedWhenEventRan, 5u);
}

TEST_F(PortClassTest, closeKeepsTheHandleAndClosingANeverOpenedPortDoesNothing) {
    // A port never opened closes without error and reports handle 0, which differs from the -1
    // left by a failed open.
    EXPECT_EQ(api.CommClose(12), 0);
    EXPECT_EQ(api.LastErrorNumber, 0);
    EXPECT_EQ(api.IsActivity(12), 0);

    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    int32_t handle = api.IsActivity(kMemoryCom);
    EXPECT_EQ(api.CommClose(kMemoryCom), 0);
    EXPECT_FALSE(api.IsOpen(kMemoryCom));
    // After a close the old handle is still reported; only a new open replaces it with a different
    // one.
    EXPECT_EQ(api.IsActivity(kMemoryCom), handle);
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    EXPECT_NE(api.IsActivity(kMemoryCom), handle);
}

TEST_F(PortClassTest, portNumbersOutsideTheTable) {
    // Numbers below 1 answer false from IsOpen without raising, while 257 raises; IsActivity
    // raises for both 0 and 257.
    EXPECT_FALSE(api.IsOpen(0));
    EXPECT_FALSE(api.IsOpen(-3));
    EXPECT_EQ(errorOf([&] { api.IsOpen(257); }), kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { api.IsActivity(0); }), kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { api.IsActivity(257); }), kSubscriptOutOfRange);

    Bytes buffer;
    struct Case {
        const char* source;
        std::function<int32_t()> call;
        int32_t result;
    } cases[] = {
        {"CommOpen", [&] { return api.CommOpen(257, "COM257", kLinkSettings); }, 9},
        {"CommSet", [&] { return api.CommSet(0, kLinkSettings); }, 9},
        {"CommClose", [&] { return api.CommClose(0); }, 9},
        {"CommFlush", [&] { return api.CommFlush(300); }, 9},
        {"CommRead", [&] { return api.CommRead(0, buffer); }, -1},
        {"CommRead", [&] { return api.IsInBuffSize(0); }, 0},
        {"CommWrite", [&] { return api.CommWrite(0, {1}); }, 0},
        {"CommReadCD",
         [&] {
             bool state = false;
             return api.CommGetLine(0, 0x10, state);
         },
         9},
        {"CommSetLine", [&] { return api.CommSetLine(999, 1, true); }, 9},
    };
    for (const auto& c : cases) {
        // Reset before each case, so each call must record the error itself.
        api.LastErrorNumber = 0;
        // The return values differ by call: 9 for open, set, close, flush and the line calls, -1
        // for a read, 0 for the buffer count and a write. The recorded source names the public
        // routine, for example CommRead for IsInBuffSize.
        EXPECT_EQ(c.call(), c.result) << c.source;
        expectError(kSubscriptOutOfRange, c.source);
        EXPECT_EQ(api.LastErrorMessage, "Subscript out of range");
    }
}

TEST_F(PortClassTest, transfersOnAPortThatIsNotOpenFailAndAreRecorded) {
    Bytes buffer{7};
    EXPECT_EQ(api.CommRead(5, buffer), -1);
    expectError(EBADF, "CommRead (ClearCommError)");
    EXPECT_EQ(buffer, Bytes({7}));
    EXPECT_EQ(api.CommWrite(5, {1, 2}), -1);
    expectError(EBADF, "CommWrite (WriteFile)");
    // A failed write's message carries the communication error flags, here 0.
    EXPECT_NE(api.LastErrorMessage.find("  COMM Error Flags = 0"), std::string::npos) << api.LastErrorMessage;
    EXPECT_EQ(api.CommFlush(5), EBADF);
    expectError(EBADF, "CommFlush (PurgeComm)");
    EXPECT_EQ(api.IsInBuffSize(5), 0);
    expectError(EBADF, "InBufferCount (InBufferCountError)");

    std::string text;
    // CommGetError reports the last recorded error, here the one from IsInBuffSize, as "Error
    // (number): source - system message".
    EXPECT_EQ(api.CommGetError(text), EBADF);
    EXPECT_EQ(text, "Error (" + std::to_string(EBADF) + "): InBufferCount (InBufferCountError) - " +
                        api.GetSystemMessage(EBADF));
}

TEST_F(PortClassTest, lineSettingsModemLinesAndEscapes) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    EXPECT_EQ(api.CommSet(kMemoryCom, "baud=19200 parity=E data=7 stop=2"), 0);
    const LineSettings& dcb = api.port(kMemoryCom).Dcb;
    EXPECT_EQ(dcb.baud, 19200u);
    EXPECT_EQ(dcb.parity, 'E');
    EXPECT_EQ(dcb.dataBits, 7);
    EXPECT_EQ(dcb.stopBits, 20);
    // A mode text that does not parse is refused and leaves the settings applied before it, here
    // 19200 baud.
    EXPECT_EQ(api.CommSet(kMemoryCom, "nonsense"), EINVAL);
    expectError(EINVAL, "CommSet (BuildCommDCB)");
    EXPECT_EQ(api.port(kMemoryCom).Dcb.baud, 19200u);

    bool state = false;
    // On the in-memory line CTS reads as on and ring as off.
    EXPECT_EQ(api.CommGetLine(kMemoryCom, kMsCtsOn, state), 0);
    EXPECT_TRUE(state);
    EXPECT_EQ(api.CommGetLine(kMemoryCom, kMsRingOn, state), 0);
    EXPECT_FALSE(state);
    // Escape codes 1 to 3 are accepted; 4 is refused with EINVAL.
    for (int line : {1, 2, 3}) EXPECT_EQ(api.CommSetLine(kMemoryCom, line, true), 0) << line;
    EXPECT_EQ(api.CommSetLine(kMemoryCom, 4, true), EINVAL);
    expectError(EINVAL, "CommSetLine (EscapeCommFunction)");
}

TEST_F(PortClassTest, flushDropsWhatWaitsToBeRead) {
    ASSERT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    instrumentSends({1, 2, 3});
    // A flush discards the three queued input bytes, so the buffer count drops to 0.
    EXPECT_EQ(api.CommFlush(kMemoryCom), 0);
    EXPECT_EQ(api.IsInBuffSize(kMemoryCom), 0);
}

TEST_F(PortClassTest, initSetsBothQueueSizes) {
    api.Init_API();
    EXPECT_EQ(api.GetInBuffer(), 4096);
    EXPECT_EQ(api.GetOutBuffer(), 4096);
}

TEST(PermissionText, namesTheDeviceAndTheGroup) {
    std::string text = permissionDeniedText("/dev/null");
    EXPECT_NE(text.find("/dev/null"), std::string::npos);
    EXPECT_NE(text.find("group"), std::string::npos);
}

// Over a pseudo-terminal, in real time.
class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pseudo-terminal bytes arrive on the system clock, so virtual time is switched off for
        // these tests.
        Runtime::get().setVirtualTime(false);
        ASSERT_TRUE(m_pty.ok());
    }
    sqtest::Pty m_pty{kPtyCom};
    ComPortAPI api;
};

TEST_F(PtyPortTest, opensRawWithTheModeTextsSettings) {
    ASSERT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), 0) << api.LastErrorMessage;
    // Settings are read back from the slave side, showing what the open applied: 57600 baud, eight
    // data bits, no parity, one stop bit, and neither canonical mode nor echo.
    termios t = m_pty.slaveSettings();
    EXPECT_EQ(cfgetospeed(&t), B57600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), -2);
}

TEST_F(PtyPortTest, isExclusive) {
    ASSERT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), 0);
    SerialError error;
    // While the object holds the port, a direct open of the same device fails with EBUSY.
    EXPECT_EQ(openSerialPort(m_pty.slavePath(), error), nullptr);
    EXPECT_EQ(error.number, EBUSY);
    ASSERT_EQ(api.CommClose(kPtyCom), 0);
    EXPECT_NE(openSerialPort(m_pty.slavePath(), error), nullptr) << "free again after the close";
}

TEST_F(PtyPortTest, anInvalidModeTextLeavesThePortOpenWithItsSettings) {
    termios before = m_pty.slaveSettings();
    // data=9 is invalid, so the first open returns EINVAL; the device stays open and keeps the
    // speed it had before.
    EXPECT_EQ(api.CommOpen(kPtyCom, "COM40", "baud=57600 data=9"), EINVAL);
    EXPECT_EQ(api.LastErrorSource, "CommOpen (BuildCommDCB)");
    EXPECT_TRUE(api.IsOpen(kPtyCom));
    termios after = m_pty.slaveSettings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), -2);
}

TEST_F(PtyPortTest, readsQueuedBytesAndWritesFrames) {
    ASSERT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), 0);
    Bytes buffer{5};
    EXPECT_EQ(api.CommRead(kPtyCom, buffer), 0);
    EXPECT_EQ(buffer, Bytes({5}));

    Bytes queued(37, 0x5A);
    queued[36] = 0x0A;  // raw: no line discipline changes it
    m_pty.send(queued);
    // Polls up to 500 times at 0.002 each, about a second, until all 37 bytes have arrived.
    for (int i = 0; i < 500 && api.IsInBuffSize(kPtyCom) < 37; ++i) Delay(0.002);
    EXPECT_EQ(api.CommRead(kPtyCom, buffer), 37);
    EXPECT_EQ(buffer, queued);

    Bytes frame{0x02, 0x00, 0x01, 0x00, 0x01};
    EXPECT_EQ(api.CommWrite(kPtyCom, frame), 5);
    EXPECT_EQ(m_pty.receive(5), frame);
}

TEST_F(PtyPortTest, aWriteIntoAFullLineGivesUpAfterAboutASecondRunningNoEvents) {
    ASSERT_EQ(api.CommOpen(kPtyCom, "COM40", kLinkSettings), 0);
    // The peer reads nothing: fill the line first.
    int32_t filled = api.CommWrite(kPtyCom, Bytes(1 << 20, 0x55));
    ASSERT_GT(filled, 0);
    ASSERT_LT(filled, 1 << 20);

    // How long the write waits is the port's write time-out (writeTimeoutMs, tested on its own):
    // here the lower bound shows that it waited, and the thread's CPU time that it slept meanwhile.
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), ticked{};
    // ticked keeps the time of the first tick only.
    Timer pollTimer(
        [&] {
            if (ticked == Clock::time_point{}) ticked = Clock::now();
        },
        10);
    pollTimer.setEnabled(true);
    const double cpuBefore = sqtest::threadCpuSeconds();
    // CPU time is measured around the blocked write alone, so sleeping and spinning can be told
    // apart.
    int32_t written = api.CommWrite(kPtyCom, {0x02, 0x00, 0x01, 0x00, 0x01});
    const double cpu = sqtest::threadCpuSeconds() - cpuBefore;
    pollTimer.setEnabled(false);

    EXPECT_EQ(written, 0) << "it gave up instead of blocking";
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - start).count(), 0.9);
    EXPECT_LT(cpu, 0.25) << "it slept while it waited";
    ASSERT_NE(ticked, Clock::time_point{}) << "events run after the write";
    // The first tick comes more than 0.9 after start, so no timer event ran while the write
    // waited.
    EXPECT_GT(std::chrono::duration<double>(ticked - start).count(), 0.9) << "the timer ran during the wait";
}

}  // namespace

namespace {

// The sentence port setup shows for a port it could not open. A permission error names the group
// that owns the device (here a file given to the group "tty").
TEST(OpenFailureTextTest, namesThePortTheDeviceAndTheReason) {
    const std::string device = sqtest::makeTempDir("device") + "/sq-device";
    std::ofstream(device).put('x');
    const group* tty = ::getgrnam("tty");
    // The owner argument of -1 leaves the owner unchanged. Where no group tty exists or chown is
    // refused, the permission case below is skipped.
    const bool ownedByTty = tty && ::chown(device.c_str(), static_cast<uid_t>(-1), tty->gr_gid) == 0;
    struct Case {
        int number;
        std::string device;
        std::string text;
    } cases[] = {
        {ENOENT, "/dev/ttyUSB4", "COM5 (/dev/ttyUSB4) could not be opened: the device was not found."},
        {ENOENT, "", "COM5 could not be opened: no device is assigned to it."},
        {EBUSY, "/dev/ttyUSB4",
         "COM5 (/dev/ttyUSB4) could not be opened: the device is busy (another program holds it)."},
        {ENOTTY, "/dev/null", "COM5 (/dev/null) could not be opened: the device is not a serial port."},
        {EIO, "/dev/ttyS4", "COM5 (/dev/ttyS4) could not be opened: " + serialErrorMessage(EIO) + "."},
    };
    // An empty device gets the "no device is assigned" wording; an error without its own wording,
    // such as EIO, falls back to serialErrorMessage.
    for (const Case& c : cases)
        EXPECT_EQ(openFailureText("COM5", SerialError{c.number, "detail", c.device}, english), c.text)
            << c.number;
    if (ownedByTty) {
        EXPECT_EQ(openFailureText("COM5", SerialError{EACCES, {}, device}, english),
                  "COM5 (" + device +
                      ") could not be opened: no permission; the user must be in the group "
                      "'tty' of the device.");
    }
    std::filesystem::remove(device);
}

TEST_F(PortClassTest, onlyAPortWhoseLastOpenFailedHasAFailureText) {
    EXPECT_EQ(api.OpenFailureText(kMemoryCom, english), "") << "never opened";
    // The in-memory program side is made to refuse the open, so the port records a failure; the
    // text names it as the in-memory port.
    m_pair->program().openError = EBUSY;
    EXPECT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), EBUSY);
    EXPECT_EQ(api.OpenFailureText(kMemoryCom, english),
              "COM7 (in-memory port) could not be opened: the device is busy (another program holds it).");
    m_pair->program().openError = 0;
    EXPECT_EQ(api.CommOpen(kMemoryCom, "COM7", kLinkSettings), 0);
    // A successful open clears the failure text again.
    EXPECT_EQ(api.OpenFailureText(kMemoryCom, english), "");
}

}  // namespace
