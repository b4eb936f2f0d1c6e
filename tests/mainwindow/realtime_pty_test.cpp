// The program against the simulator on a pseudo-terminal, in real time: the real serial path.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/requests.h"
#include "mainwindow/panel.h"
#include "mainwindow/pty_program_fixture.h"
#include "metersim/record.h"
#include "settings/rtc_frm.h"
#include "texts/language_texts.h"

using namespace sq;

namespace {

constexpr int kCom = 201;

class RealTimePtyTest : public sqtest::PtyProgramTest {
protected:
    RealTimePtyTest() : PtyProgramTest(kCom) {}

    // The program, once it lists the instrument, which holds `records` records of 2022/03/0i.
    Panel& startWithRecords(int records) {
        for (int i = 1; i <= records; ++i)
            sim.addRecord(metersim::makeRecord({2022, 3, i, 9, 30, i}, 60, {}));
        Panel& panel = startProgram();
        panel.Show();
        EXPECT_TRUE(waitFor([&] { return panel.ControlListView.itemCount() == 1; }));
        return panel;
    }

    // The same with an instrument that answers every request, on a line of 57600 baud, so that
    // replies sent together leave one after the other.
    Panel& startAnsweringEveryRequest(int records) {
        sim.setBusyWindow(0);
        sim.setBaudRate(57600);
        return startWithRecords(records);
    }

    // The memory list holds the `records` records once each, in order, numbered from 1.
    static void expectListed(const Panel& panel, int records) {
        const FlexGrid& grid = panel.MemoryListGrid;
        ASSERT_EQ(grid.Rows(), records + 1);
        for (int r = 1; r <= records; ++r) {
            EXPECT_EQ(grid.TextMatrix(r, 0), std::to_string(r));
            EXPECT_EQ(grid.TextMatrix(r, 1),
                      "2022/03/0" + std::to_string(r) + "  09:30:0" + std::to_string(r));
            EXPECT_EQ(grid.TextMatrix(r, 2), std::to_string(r));
        }
    }
};

TEST_F(RealTimePtyTest, programOpensTheSimulatorsPortFindsTheInstrumentAndWritesFrames) {
    Panel& panel = startProgram();
    panel.Show();
    EXPECT_TRUE(PortAPI().IsOpen(kCom));
    waitFor([&] { return panel.ControlListView.itemCount() > 0; });
    ASSERT_EQ(panel.ControlListView.itemCount(), 1);
    EXPECT_EQ(panel.ControlListView.itemText(1), "VOK-LSR20:" + std::to_string(kCom));

    const std::vector<uint8_t> frame = {0x02, 0x00, 0x01, 0x0F, 0x0E};  // memory size
    EXPECT_EQ(WriteChannel(PortAPI(), frame), 5);
    waitFor([&] { return !sim.requestsWithCode(0x0F).empty(); });
    const auto logged = sim.requestsWithCode(0x0F);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().raw, frame);
}

// A reply cut off mid-frame, then silence: the fragment is dropped, the link shows
// "Disconnection" about 10 s later, and the next whole reply is decoded at once.
TEST_F(RealTimePtyTest, aCutOffReplyThenSilenceEndsInDisconnectionAndTheNextReplyIsDecoded) {
    Panel& panel = startProgram();
    panel.Show();
    waitFor([&] { return panel.ControlListView.itemCount() > 0; });
    ASSERT_EQ(panel.ControlListView.itemCount(), 1);
    Delay(0.5);  // calibration date and level have arrived

    sim.setSilent(true);
    std::vector<uint8_t> cut = {0x03, 0x12, 0x00, 0x50};
    cut.resize(24, 0x41);  // 20 of the 80 data bytes
    sim.sendRaw(cut);
    const double sent = Runtime::get().now();
    waitFor([&] { return panel.StatusBar1.panelText(2) == "Disconnection"; });
    const double silent = Runtime::get().now() - sent;
    EXPECT_EQ(panel.StatusBar1.panelText(2), "Disconnection");
    // Not before the silence lasted 10 s; how soon after is shown in virtual time
    // (mainwindow/link_recovery_test.cpp), as a held machine may add to it here.
    EXPECT_GE(silent, 10.1);

    const std::vector<uint8_t> model = {'K', 'M', '-', '3', '0', '0'};
    std::vector<uint8_t> reply = {0x03, 0x00, 0x00, static_cast<uint8_t>(model.size())};
    reply.insert(reply.end(), model.begin(), model.end());
    uint8_t check = 0;
    for (size_t i = 1; i < reply.size(); ++i) check ^= reply[i];
    reply.push_back(check);
    sim.sendRaw(reply);
    waitFor([] { return shared().DeviceModel == "KM-300"; });
    EXPECT_EQ(shared().DeviceModel, "KM-300");
    EXPECT_EQ(panel.StatusBar1.panelText(2), "Connection");
}

// An instrument that answers every request, the receive pump's doubled next-entry requests too, and
// Memory clicked in the clock window just after a clock request went out: each round lists the
// records once, in order, and ends with one message. A round begins once the clock window shows the
// instrument's time, so by then every reply to the round before has been decoded.
TEST_F(RealTimePtyTest, memoryClickedInTheClockWindowEndsEachRoundWithOneMessage) {
    constexpr int kRecords = 3;
    constexpr int kRounds = 3;
    sim.setBusyWindow(0);
    Panel& panel = startWithRecords(kRecords);
    ASSERT_FALSE(HasFailure());

    for (int round = 1; round <= kRounds + 1; ++round) {
        SCOPED_TRACE(round);
        panel.Toolbar1.click("RTC");
        ASSERT_EQ(flags().RTCFrmOpen, kTrue);
        const Label& meterTime = form<RTCFrm>().MeterTimeNowLbl;
        ASSERT_TRUE(waitFor([&] { return meterTime.Caption() != "123"; }));
        EXPECT_EQ(dialogs->countMessage("Get Memory Info OK !!!"), round - 1);
        if (round > kRounds) break;
        const int clockRequests = sim.countOf(CmdReadMeterClock);
        ASSERT_TRUE(waitFor([&] { return sim.countOf(CmdReadMeterClock) > clockRequests; }));

        panel.Toolbar1.click("Memory");
        ASSERT_TRUE(waitFor([] { return flags().ListingMemory == kFalse; }));
        expectListed(panel, kRecords);
    }
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>(kRounds, "Get Memory Info OK !!!"));
}

// An instrument that answers every request hangs at the second entry of a listing and keeps it;
// after the time-out the user clicks Memory again, and the instrument sends the kept entry right
// after the new listing's first. The new listing takes only its own entries: one box, and the
// records once each, numbered from 1.
TEST_F(RealTimePtyTest, anEarlierListingsEntryAfterTheNewFirstEntryIsNotListed) {
    constexpr int kRecords = 5;
    Panel& panel = startAnsweringEveryRequest(kRecords);
    ASSERT_FALSE(HasFailure());

    sim.hangAtReply(1, CmdReadMemoryInfoNext);
    panel.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([] { return flags().ListingMemory == kFalse; }));
    ASSERT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Get Memory Information TimeOut Error !!!"});

    sim.wake(CmdReadMemoryInfo);
    panel.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([] { return flags().ListingMemory == kFalse; }));
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Get Memory Information TimeOut Error !!!",
                                                                 "Get Memory Info OK !!!"}));
    const auto& replies = sim.replies();
    const auto kept =
        std::find_if(replies.begin(), replies.end(), [](const auto& r) { return r.fault == "kept"; });
    const auto newFirst = std::find_if(replies.rbegin(), replies.rend(),
                                       [](const auto& r) { return r.code == CmdReadMemoryInfo; });
    ASSERT_TRUE(kept != replies.end() && newFirst != replies.rend());
    ASSERT_FALSE(kept->wire.empty());
    ASSERT_GT(kept->time, newFirst->time) << "the kept entry came after the new first entry";
    expectListed(panel, kRecords);
}

// An instrument that answers every request, the receive pump's request beside the first included,
// sends a copy of a listing's first entry behind later entries. Each listing after a plain one ends
// with one box and the records once each, numbered from 1.
TEST_F(RealTimePtyTest, aFirstEntryThatComesAgainBehindLaterEntriesIsNotListed) {
    constexpr int kRecords = 5;
    Panel& panel = startAnsweringEveryRequest(kRecords);
    ASSERT_FALSE(HasFailure());

    for (int repliesBetween : {0, 1, 2}) {
        SCOPED_TRACE(repliesBetween ? "copy behind " + std::to_string(repliesBetween) + " replies" : "plain");
        dialogs->clear();
        sim.clearLog();
        if (repliesBetween) sim.duplicateReplyAfter(repliesBetween, 1, CmdReadMemoryInfo);
        panel.Toolbar1.click("Memory");
        ASSERT_TRUE(waitFor([] { return flags().ListingMemory == kFalse; }));
        waitFor([] { return false; }, 1);  // whatever is still on its way arrives
        EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Get Memory Info OK !!!"});
        const auto& replies = sim.replies();
        const auto copy = std::find_if(replies.begin(), replies.end(),
                                       [](const auto& r) { return r.fault == "duplicate"; });
        ASSERT_EQ(copy != replies.end(), repliesBetween > 0);
        if (copy != replies.end()) {
            const auto first = std::find_if(replies.begin(), replies.end(),
                                            [](const auto& r) { return r.code == CmdReadMemoryInfo; });
            ASSERT_EQ(copy - first, repliesBetween + 1);
            for (auto r = first + 1; r != copy; ++r) ASSERT_EQ(r->code, CmdReadMemoryInfoNext);
        }
        expectListed(panel, kRecords);
    }
}

}  // namespace
