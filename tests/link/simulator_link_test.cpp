// The link against the simulated instrument, which reads the protocol on its own: every request is
// understood, and its replies come back through the receive path; once in virtual time over the
// in-memory line, once in real time over a pseudo-terminal found through a ports entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include "link/builder_table.h"
#include "link/channels.h"
#include "link/com_port_api.h"
#include "metersim/port_entry.h"
#include "metersim/pty_port.h"
#include "metersim/simulator.h"
#include "platform/com_ports.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "shared/state.h"
#include "support/real_time.h"
#include "support/scripted_dialogs.h"

using namespace sq;
using sqtest::Bytes;

namespace {

// The simulator is plugged in at this COM number and every test opens it. The pseudo-terminal test
// also claims the ports entry for this same number, so resolveComPort maps it to the slave path.
constexpr int kSimCom = 9;
constexpr const char* kSettings = "baud=57600 parity=N data=8 stop=1";

// Reads and parses as the receive pump does until a frame completes, for at most `seconds` of naps
// (counted, not timed: support/real_time.h).
std::optional<ReplyFrame> awaitReply(double seconds = sqtest::kHangSeconds) {
    ReplyFrame frame;
    // Each poll first moves whatever the port holds into the channel buffer, then tries one parse.
    // A frame that comes over several reads completes on a later poll.
    const auto completed = [&] {
        ReadChannel(PortAPI());
        return ParseReplyFrame(&frame) == 1;
    };
    // Polls every 0.001 s for at most `seconds` and gives nullopt when that runs out, so a caller
    // can loop on it until the line has nothing more to give.
    if (!sqtest::waitInRealTime(completed, seconds, 0.001)) return std::nullopt;
    return frame;
}

class SimulatorLinkTest : public ::testing::Test {
protected:
    // SetUp and TearDown both reset the port API, the channel table and the shared state, so no
    // open channel or flag passes between tests. TearDown also turns virtual time off, which the
    // first two tests turn on.
    void SetUp() override {
        PortAPI().reset();
        ResetChannelTable();
        resetSharedState();
    }
    void TearDown() override {
        PortAPI().reset();
        ResetChannelTable();
        resetSharedState();
        Runtime::get().setVirtualTime(false);
    }
    ScopedScriptedDialogs m_dialogs;
};

TEST_F(SimulatorLinkTest, theInstrumentUnderstandsEveryRequest) {
    Runtime::get().setVirtualTime(true);
    metersim::Simulator sim;
    sim.plugIn(kSimCom);
    ASSERT_TRUE(OpenChannel(PortAPI(), kSimCom, kSettings));
    CurrentChannel = 1;
    // Each builder runs alone on a freshly reset state, and advancing 0.05 s gives the simulator
    // the whole request. Exactly one logged request is then expected, and its code must equal byte
    // 3 of the builder's expected frame.
    for (const auto& b : sqtest::allBuilders()) {
        SCOPED_TRACE(b.name);
        resetSharedState();
        sim.clearLog();
        b.call();
        Runtime::get().advance(0.05);
        ASSERT_EQ(sim.requests().size(), 1u);
        const metersim::LoggedRequest& r = sim.requests()[0];
        EXPECT_EQ(r.code, b.expected[3]);
        EXPECT_TRUE(r.checksumOk);
        EXPECT_NE(r.outcome, metersim::Outcome::Unknown);
        EXPECT_NE(r.outcome, metersim::Outcome::BadChecksum);
        EXPECT_EQ(sim.skippedBytes(), 0u) << "the zero bytes after 0x90 and 0x91 are expected";
        // SendSuspended is cleared after the timer-settings write so that the requests of the
        // builders that follow are not held back.
        if (r.code == CmdWriteTimerSettings1) shared().SendSuspended = kFalse;
        // Drain the reply so the next request starts on an empty line.
        while (awaitReply(0.05)) {
        }
        // After the replies are drained, any bytes left that never made a whole frame are dropped.
        // This keeps them from joining the next builder's reply.
        Channels[1].RxBuffer.clear();
    }
    sim.detach();
}

TEST_F(SimulatorLinkTest, repliesArriveWholeThroughTheReceivePath) {
    Runtime::get().setVirtualTime(true);
    metersim::Simulator sim;
    sim.plugIn(kSimCom);
    // Each reply comes in three pieces, so awaitReply has to gather it over several reads before
    // the parse completes.
    sim.splitReplies(3);
    ASSERT_TRUE(OpenChannel(PortAPI(), kSimCom, kSettings));
    CurrentChannel = 1;

    ReadDeviceModel();
    auto model = awaitReply(1.0);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Command, CmdReadDeviceModel);
    // Only the first Length - 1 data bytes are read as text.
    EXPECT_EQ(BytesToText(model->Data, model->Length - 1, "chr"), "VOK-LSR20");

    ReadCalibrationLevel();
    auto level = awaitReply(1.0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Data, Bytes({0x03, 0xAC}));  // 94.0 dB
    sim.detach();
}

TEST_F(SimulatorLinkTest, realTimeOverAPseudoTerminalFoundThroughItsPortsEntry) {
    Runtime::get().setVirtualTime(false);
    metersim::Simulator sim;
    metersim::PtyPort pty;
    std::string error;
    ASSERT_TRUE(pty.open(error)) << error;
    // The simulator's output goes to the master side, and what the program writes to the slave
    // side comes back into sim.receive.
    sim.setOutput([&pty](const Bytes& b) { pty.write(b); });
    pty.setOnBytes([&sim](const uint8_t* p, size_t n) { sim.receive(p, n); });
    std::string message;
    // The ports entry for kSimCom is made to point at the slave path. The assert after it checks
    // that the name resolves there before the channel is opened.
    ASSERT_TRUE(metersim::claimPortEntry(kSimCom, pty.slavePath(), message)) << message;
    ASSERT_EQ(resolveComPort(kSimCom).devicePath, pty.slavePath());

    ASSERT_TRUE(OpenChannel(PortAPI(), kSimCom, kSettings));
    CurrentChannel = 1;
    ASSERT_TRUE(PortAPI().IsOpen(kSimCom)) << PortAPI().LastErrorMessage;

    ReadDeviceModel();
    auto model = awaitReply();
    ASSERT_TRUE(model);
    EXPECT_EQ(BytesToText(model->Data, model->Length - 1, "chr"), "VOK-LSR20");

    ReadRecordBlock(258);
    // No reply is awaited for this request. The test waits until the simulator has logged it, then
    // checks it came once with block 258.
    EXPECT_TRUE(sqtest::waitInRealTime([&] { return sim.countOf(CmdReadRecordBlock) > 0; }));
    ASSERT_EQ(sim.countOf(CmdReadRecordBlock), 1);
    EXPECT_EQ(sim.requestsWithCode(CmdReadRecordBlock)[0].field("block"), 258);

    // The channel is closed before the ports entry is released.
    CloseAllChannels(PortAPI());
    metersim::releasePortEntry(kSimCom);
}

}  // namespace
