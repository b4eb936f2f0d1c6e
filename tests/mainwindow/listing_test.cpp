// Memory listing and erase against the simulated instrument, in virtual time.
#include <algorithm>
#include <functional>
#include <tuple>

#include "link/requests.h"
#include "mainwindow/panel_fixture.h"
#include "settings/clear_memory_frm.h"
#include "settings/rtc_frm.h"

using namespace sq;
using sqtest::PanelTest;

namespace {

metersim::DateTime recordTime(int i) {
    return {2022, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60};
}

metersim::StoredRecord recordAt(const metersim::DateTime& time) {
    return metersim::makeRecord(time, 60, {metersim::Point{900, 910, 1200, 1300, false}});
}

std::string cellTime(const metersim::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d  %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

class ListingTest : public PanelTest {
protected:
    Panel& startListed(int records) {
        for (int i = 1; i <= records; ++i) sim->addRecord(recordAt(recordTime(i)));
        Panel& p = start();
        EXPECT_TRUE(waitFor([&] { return p.ControlListView.itemCount() == 1; }, 3));
        wait(1);
        dialogs->clear();
        return p;
    }
    bool listing() const { return flags().ListingMemory == kTrue; }

    // The memory list's rows, each as its three cells joined by " | ".
    static std::vector<std::string> rowsOf(const FlexGrid& grid) {
        std::vector<std::string> rows;
        for (int r = 1; r < grid.Rows(); ++r)
            rows.push_back(grid.TextMatrix(r, 0) + " | " + grid.TextMatrix(r, 1) + " | " +
                           grid.TextMatrix(r, 2));
        return rows;
    }
    // The rows that list the instrument's first `records` records, each once and in order.
    std::vector<std::string> instrumentsRows(int records) const {
        std::vector<std::string> rows;
        for (int r = 1; r <= records; ++r)
            rows.push_back(std::to_string(r) + " | " + cellTime(sim->record(r).header.start) + " | " +
                           std::to_string(r));
        return rows;
    }
};

class ListingSizes : public ListingTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListingSizes, listsEveryRecordInOrderWithOneCompletionMessage) {
    const int n = GetParam();
    Panel& p = startListed(n);
    p.Toolbar1.click("Memory");
    EXPECT_FALSE(p.Timer1.enabled());
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 20 + n));
    wait(1);
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(n));
    EXPECT_TRUE(p.Timer1.enabled());
    if (n == 0) {
        EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Memory Info No Data !!!"}));
        p.Toolbar1.click("RTC");
        EXPECT_EQ(flags().RTCFrmOpen, kTrue) << "the toolbar works again";
        return;
    }
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Get Memory Info OK !!!"}));
    EXPECT_EQ(p.MemoryMessageLbl.Caption(), "Load Complete");
    EXPECT_EQ(p.TotalSizeNumLbl.Caption(), std::to_string(sim->state().memoryTotal));
    EXPECT_EQ(p.RemainSizeNumLbl.Caption(), std::to_string(sim->memoryRemain()));
}

INSTANTIATE_TEST_SUITE_P(Records, ListingSizes, ::testing::Values(0, 1, 5, 255));

// Where the instrument answers the receive pump's doubled next-entry request, the request reaches
// one reply ahead: the rows still come once each, and one end-of-list reply more comes back.
struct RepeatCase {
    const char* name;
    int records;
    int answeredAfter;  // the list reply after which the doubled request is answered; 0: never
    bool slowEnd;       // the end reply takes 1.5 s, so the pump asks again after it was sent
    bool answersAll;    // no busy window: every request is answered
};

class ListingRepeats : public ListingTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(ListingRepeats, endWithOneMessageAndTheInstrumentsRowsInOrder) {
    const RepeatCase& c = GetParam();
    const int n = c.records;
    Panel& p = startListed(n);
    if (c.answersAll) sim->setBusyWindow(0);
    sim->answerRepeatAfter(c.answeredAfter);
    if (c.slowEnd) sim->delayReply(1.5, 1, metersim::code::MemoryInfoEnd);
    std::vector<int16_t> listingDuringBoxes;
    dialogs->onMessage = [&](const MessageRequest&) { listingDuringBoxes.push_back(flags().ListingMemory); };
    sim->clearLog();

    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 30));
    wait(5);  // every reply still on its way has come and been decoded

    int endReplies = 0;
    for (const auto& reply : sim->replies()) endReplies += reply.code == metersim::code::MemoryInfoEnd;
    const bool repeatAnswered = c.answeredAfter > 0 || c.slowEnd || c.answersAll;
    ASSERT_EQ(endReplies > 1, repeatAnswered) << "the instrument answered as the case says";

    const std::string done = n == 0 ? "Memory Info No Data !!!" : "Get Memory Info OK !!!";
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{done});
    EXPECT_EQ(listingDuringBoxes, std::vector<int16_t>{kFalse}) << "the listing is over before its box";
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(n));
    EXPECT_EQ(sent(CmdReadMemorySize), n == 0 ? 1 : 2) << "the command's, and one after a complete list";
    if (!repeatAnswered) {
        EXPECT_EQ(sent(CmdReadMemoryInfoNext), std::max(2 * n, 1))
            << "the pump's after the first request and after every entry, the decoder's after all but the "
               "last";
    }
    EXPECT_TRUE(p.Timer1.enabled());
    p.Toolbar1.click("RTC");
    EXPECT_EQ(flags().RTCFrmOpen, kTrue) << "the toolbar works again";
}

INSTANTIATE_TEST_SUITE_P(Replies, ListingRepeats,
                         ::testing::Values(RepeatCase{"ignored", 5, 0, false, false},
                                           RepeatCase{"answeredAfterTheFirstEntry", 5, 1, false, false},
                                           RepeatCase{"answeredInTheMiddle", 5, 3, false, false},
                                           RepeatCase{"answeredAfterTheLastEntry", 5, 5, false, false},
                                           RepeatCase{"answeredAfterTheEnd", 5, 0, true, false},
                                           RepeatCase{"everyRequestAnswered", 5, 0, false, true},
                                           RepeatCase{"emptyMemoryIgnored", 0, 0, false, false},
                                           RepeatCase{"emptyMemoryAnsweredAfterTheEnd", 0, 1, false, false},
                                           RepeatCase{"emptyMemoryWithASlowEnd", 0, 0, true, false},
                                           RepeatCase{"emptyMemoryEveryRequestAnswered", 0, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Replies that are not the listing's own: an earlier listing's replies that come after it was given
// up and the user clicked Memory again, and replies that come twice. Each case ends with one box and
// the instrument's rows, numbered from 1, against an instrument that ignores the receive pump's
// doubled requests and against one that answers every request.
enum class Arrives {
    WhileNoListingIsOn,      // after the time-out, before the user clicks Memory again
    BeforeTheNewFirstEntry,  // after the click, before the new listing's first entry
    AfterTheNewFirstEntry,
    Twice,  // the same reply comes twice in one listing
};

struct LateCase {
    const char* name;
    std::function<void(metersim::Simulator&)> fault;        // before the first listing
    std::function<void(metersim::Simulator&)> beforeAgain;  // after the time-out box, before the click
    Arrives arrives;
    int copyBehindEntries = 0;  // Twice: the entries that go out before the copy (0: right behind it)
};

void PrintTo(const LateCase& c, std::ostream* os) {
    *os << c.name;
}

class ListingLateReplies : public ListingTest,
                           public ::testing::WithParamInterface<std::tuple<LateCase, bool>> {
protected:
    // The reply the case makes late or doubled, as the instrument sent it.
    const metersim::SentReply& theFaultyReply() const {
        const auto& replies = sim->replies();
        auto it =
            std::find_if(replies.begin(), replies.end(), [](const auto& r) { return !r.fault.empty(); });
        EXPECT_NE(it, replies.end());
        return it == replies.end() ? replies.front() : *it;
    }
    // The entries the instrument sent before `time`, copies left out.
    int entriesSentBefore(double time) const {
        int entries = 0;
        for (const auto& r : sim->replies())
            entries +=
                (r.code == metersim::code::ReadMemoryInfo || r.code == metersim::code::ReadMemoryInfoNext) &&
                r.fault.empty() && r.time < time;
        return entries;
    }
    // When the first entry went out that the instrument sent after `time`.
    double firstEntrySentAfter(double time) const {
        for (const auto& r : sim->replies())
            if (r.code == metersim::code::ReadMemoryInfo && r.fault.empty() && r.time > time) return r.time;
        return -1;
    }
};

TEST_P(ListingLateReplies, takeNoRowOfAnotherListingAndEndWithOneMessage) {
    const LateCase& c = std::get<0>(GetParam());
    constexpr int n = 5;
    const char* timeOut = "Get Memory Information TimeOut Error !!!";
    Panel& p = startListed(n);
    sim->setBaudRate(57600);  // so that replies sent together leave one after the other
    if (std::get<1>(GetParam())) sim->setBusyWindow(0);
    c.fault(*sim);
    sim->clearLog();
    double timedOutAt = -1;
    dialogs->onMessage = [&](const MessageRequest& m) {
        if (m.text == timeOut) timedOutAt = Runtime::get().now();
    };

    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 60));
    const bool timesOut = c.arrives != Arrives::Twice;
    ASSERT_EQ(timedOutAt >= 0, timesOut);
    double clickedAt = -1;
    if (timesOut) {
        if (c.beforeAgain) c.beforeAgain(*sim);
        if (c.arrives == Arrives::WhileNoListingIsOn) wait(5);
        clickedAt = Runtime::get().now();
        p.Toolbar1.click("Memory");
        ASSERT_TRUE(waitFor([&] { return !listing(); }, 60));
    }
    wait(15);  // every reply still on its way has come and been decoded

    const metersim::SentReply& faulty = theFaultyReply();
    ASSERT_FALSE(faulty.wire.empty()) << "the reply went out";
    switch (c.arrives) {
        case Arrives::WhileNoListingIsOn:
            ASSERT_GT(faulty.time, timedOutAt);
            ASSERT_LT(faulty.time, clickedAt);
            break;
        case Arrives::BeforeTheNewFirstEntry:
            ASSERT_GT(faulty.time, clickedAt);
            ASSERT_LT(faulty.time, firstEntrySentAfter(clickedAt));
            break;
        case Arrives::AfterTheNewFirstEntry:
            ASSERT_GT(faulty.time, firstEntrySentAfter(clickedAt));
            break;
        case Arrives::Twice:
            ASSERT_EQ(faulty.fault, "duplicate");
            if (c.copyBehindEntries > 0) {
                ASSERT_EQ(entriesSentBefore(faulty.time), c.copyBehindEntries);
            }
            break;
    }

    std::vector<std::string> boxes{"Get Memory Info OK !!!"};
    if (timesOut) boxes.insert(boxes.begin(), timeOut);
    EXPECT_EQ(dialogs->messageTexts(), boxes);
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(sim->recordCount()));
    EXPECT_FALSE(listing());
    EXPECT_TRUE(p.Timer1.enabled());
}

namespace code = metersim::code;

INSTANTIATE_TEST_SUITE_P(
    Replies, ListingLateReplies,
    ::testing::Combine(
        ::testing::Values(
            // The instrument answers the earlier listing's repeated requests behind its late reply:
            // further entries and end replies come late with it.
            LateCase{"nextEntriesAndEndsOfTheEarlierListingBeforeTheNewFirstEntry",
                     [](auto& sim) { sim.delayReply(30, 2, code::ReadMemoryInfoNext); },
                     {},
                     Arrives::BeforeTheNewFirstEntry},
            LateCase{"endsOfTheEarlierListingBeforeTheNewFirstEntry",
                     [](auto& sim) { sim.delayReply(30, 1, code::MemoryInfoEnd); },
                     {},
                     Arrives::BeforeTheNewFirstEntry},
            LateCase{"firstEntryAndRestOfTheEarlierListingBeforeTheNewFirstEntry",
                     [](auto& sim) { sim.delayReply(30, 1, code::ReadMemoryInfo); },
                     {},
                     Arrives::BeforeTheNewFirstEntry},
            // The instrument hangs at the earlier listing's second next entry and sends it alone.
            LateCase{"nextEntryOfTheEarlierListingWhileNoListingIsOn",
                     [](auto& sim) { sim.hangAtReply(2, code::ReadMemoryInfoNext); },
                     [](auto& sim) { sim.wake(); }, Arrives::WhileNoListingIsOn},
            LateCase{"nextEntryOfTheEarlierListingBeforeTheNewFirstEntry",
                     [](auto& sim) { sim.hangAtReply(2, code::ReadMemoryInfoNext); },
                     [](auto& sim) { sim.wake(code::ReadMemorySize); }, Arrives::BeforeTheNewFirstEntry},
            LateCase{"nextEntryOfTheEarlierListingAfterTheNewFirstEntry",
                     [](auto& sim) { sim.hangAtReply(2, code::ReadMemoryInfoNext); },
                     [](auto& sim) { sim.wake(code::ReadMemoryInfo); }, Arrives::AfterTheNewFirstEntry},
            // The instrument hangs at the earlier listing's end, after all its entries.
            LateCase{"endOfTheEarlierListingAfterTheNewFirstEntry",
                     [](auto& sim) { sim.hangAtReply(1, code::MemoryInfoEnd); },
                     [](auto& sim) { sim.wake(code::ReadMemoryInfo); }, Arrives::AfterTheNewFirstEntry},
            // The instrument cleared its memory and recorded three new records between the listings:
            // the earlier listing's first entry, with the old date and count, comes before the new
            // one, which starts the rows again.
            LateCase{"firstEntryOfTheEarlierMemoryBeforeTheNewFirstEntry",
                     [](auto& sim) { sim.hangAtReply(1, code::ReadMemoryInfo); },
                     [](auto& sim) {
                         sim.clearRecords();
                         for (int i = 21; i <= 23; ++i) sim.addRecord(recordAt(recordTime(i)));
                         sim.wake(code::ReadMemorySize);
                     },
                     Arrives::BeforeTheNewFirstEntry},
            // A first entry that comes twice: right behind itself, behind the second entry (where
            // the instrument answers every request, the answer to the receive pump's request that
            // went out beside the first), and behind the third.
            LateCase{"firstEntryTwice",
                     [](auto& sim) { sim.duplicateReply(1, code::ReadMemoryInfo); },
                     {},
                     Arrives::Twice},
            LateCase{"firstEntryTwiceAfterTheSecondEntry",
                     [](auto& sim) { sim.duplicateReplyAfter(1, 1, code::ReadMemoryInfo); },
                     {},
                     Arrives::Twice,
                     2},
            LateCase{"firstEntryTwiceAfterTheThirdEntry",
                     [](auto& sim) { sim.duplicateReplyAfter(2, 1, code::ReadMemoryInfo); },
                     {},
                     Arrives::Twice,
                     3},
            LateCase{"nextEntryTwice",
                     [](auto& sim) { sim.duplicateReply(2, code::ReadMemoryInfoNext); },
                     {},
                     Arrives::Twice},
            LateCase{"nextEntryTwiceAfterTheNextEntry",
                     [](auto& sim) { sim.duplicateReplyAfter(1, 2, code::ReadMemoryInfoNext); },
                     {},
                     Arrives::Twice,
                     4}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_everyRequestAnswered" : "");
    });

// An entry that is lost on the line leaves a gap the instrument does not fill again: the entries
// after it and the end of the list are not taken for this listing's, which ends with its time-out
// and the rows before the gap. Memory clicked again lists every record.
TEST_F(ListingTest, aListingThatLostAnEntryEndsWithItsTimeOutNotWithSuccess) {
    Panel& p = startListed(5);
    sim->corruptChecksum(2, metersim::code::ReadMemoryInfoNext);
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 60));
    wait(5);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Get Memory Information TimeOut Error !!!"});
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(2));
    EXPECT_TRUE(p.Timer1.enabled());

    dialogs->clear();
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 60));
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Get Memory Info OK !!!"});
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(5));
}

// The end replies to the doubled requests of one listing are still on their way when the box that
// ended it is closed; a listing started at once after it must not take them for its own end.
TEST_F(ListingTest, aListingStartedAtOnceAfterAnotherIsNotEndedByTheEarlierListsEnds) {
    sim->setBusyWindow(0);
    Panel& p = startListed(5);
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 30));
    const std::vector<uint8_t>& received = Channels[CurrentChannel].RxBuffer;
    const uint8_t endReply[] = {0x03, 0xFF, 0x00, 0x01};
    ASSERT_NE(std::search(received.begin(), received.end(), std::begin(endReply), std::end(endReply)),
              received.end())
        << "end replies of the first listing wait to be parsed";
    dialogs->clear();

    std::vector<int> rowsAtBoxes;
    dialogs->onMessage = [&](const MessageRequest&) { rowsAtBoxes.push_back(p.MemoryListGrid.Rows() - 1); };
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 30));
    wait(5);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Get Memory Info OK !!!"});
    EXPECT_EQ(rowsAtBoxes, std::vector<int>{5}) << "the box comes when the whole list is in";
    EXPECT_EQ(rowsOf(p.MemoryListGrid), instrumentsRows(5));
}

// The clock's "Set OK !!!" box holds the receive pump while the clock window goes on asking for the
// instrument's time. The listing that follows must not wait behind those answers: it asks for each
// entry once, without pauses, and ends with one message.
TEST_F(ListingTest, listingAfterTheClockWasSetAsksOnceAndEndsWithOneMessage) {
    Panel& p = startListed(3);
    dialogs->onMessage = [&](const MessageRequest&) { wait(2); };  // the user reads each box
    p.Toolbar1.click("RTC");
    wait(1);
    form<RTCFrm>().RTCSetBtn.click();
    ASSERT_TRUE(waitFor([&] { return dialogs->countMessage("Set OK !!!") == 1; }, 5));
    wait(1);
    dialogs->clear();
    sim->clearLog();

    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 30));
    wait(10);
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Get Memory Info OK !!!"}));
    ASSERT_EQ(p.MemoryListGrid.Rows(), 4);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(p.MemoryListGrid.TextMatrix(r, 1), cellTime(recordTime(r)));

    // Repeats that the instrument ignores as still busy are no second question.
    std::vector<const metersim::LoggedRequest*> asked;
    for (const auto& r : sim->requests())
        if ((r.code == CmdReadMemoryInfo || r.code == CmdReadMemoryInfoNext) &&
            r.outcome == metersim::Outcome::Answered)
            asked.push_back(&r);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]->code, CmdReadMemoryInfo);
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_LT(asked[i]->time - asked[i - 1]->time, 1.0) << "a pause before request " << i;
    EXPECT_EQ(asked.size(), 4u) << "the first entry, two next entries and the end of the list";
    int endReplies = 0;
    for (const auto& reply : sim->replies()) endReplies += reply.code == 0xFF;
    EXPECT_EQ(endReplies, 1);
}

TEST_F(ListingTest, silentListingRepeatsThenTimesOutOnceAndResumesPolling) {
    Panel& p = startListed(3);
    sim->setSilent(true);
    sim->clearLog();
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 120));
    EXPECT_EQ(sent(CmdReadMemoryInfoNext), 11);
    EXPECT_EQ(dialogs->countMessage("Get Memory Information TimeOut Error !!!"), 1);
    EXPECT_TRUE(p.Timer1.enabled());
}

TEST_F(ListingTest, closingThePaneEndsAListingSilently) {
    Panel& p = startListed(3);
    sim->setSilent(true);
    p.Toolbar1.click("Memory");
    wait(0.5);
    p.BtnMemClose.click();
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 5));
    EXPECT_TRUE(dialogs->records.empty());
    EXPECT_TRUE(p.Timer1.enabled());
}

TEST_F(ListingTest, toolbarIgnoresClicksWhileListing) {
    Panel& p = startListed(3);
    sim->setSilent(true);
    p.Toolbar1.click("Memory");
    wait(0.3);
    p.Toolbar1.click("RTC");
    p.Toolbar1.click("Clear");
    EXPECT_EQ(flags().RTCFrmOpen, kFalse);
    EXPECT_EQ(flags().ClearMemoryFrmOpen, kFalse);
    EXPECT_TRUE(dialogs->records.empty());
}

TEST_F(ListingTest, eraseEndToEnd) {
    sim->setEraseSeconds(15);
    Panel& p = startListed(4);
    p.Toolbar1.click("Clear");
    ClearMemoryFrm& clear = form<ClearMemoryFrm>();
    sim->clearLog();

    dialogs->messageAnswers.push_back(MsgResult::Cancel);
    clear.ClearBtn.click();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, "Clear Memory are you sure?");
    EXPECT_EQ(dialogs->messages()[0].title, "Warning");
    EXPECT_EQ(dialogs->messages()[0].buttons, MsgButtons::OKCancel);
    wait(0.05);
    EXPECT_EQ(sent(CmdClearMeterMemory), 0);
    EXPECT_EQ(flags().MemoryErasing, kFalse);

    int16_t erasingWhileBoxOpen = 0;
    dialogs->onMessage = [&](const MessageRequest& m) {
        if (m.text == "Clear OK !!!") erasingWhileBoxOpen = flags().MemoryErasing;
    };
    clear.ClearBtn.click();
    wait(0.05);
    const auto requests = sim->requestsWithCode(CmdClearMeterMemory);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, (metersim::Bytes{0x02, 0x00, 0x01, 0x0B, 0x0A}));
    EXPECT_EQ(flags().MemoryErasing, kTrue);

    // Every toolbar command but Open refuses meanwhile and sends nothing.
    dialogs->clear();
    sim->clearLog();
    for (const char* key : {"COMSET", "RTC", "Memory", "Clear"}) p.Toolbar1.click(key);
    EXPECT_EQ(dialogs->countMessage("Memory Erasing ..."), 4);
    p.Toolbar1.click("Open");
    EXPECT_EQ(dialogs->records.back().kind, "open");

    ASSERT_TRUE(waitFor([&] { return p.StatusBar1.panelText(2) == "Erasing ..."; }, 14));
    ASSERT_TRUE(waitFor([] { return flags().MemoryErasing == kFalse; }, 10));
    EXPECT_EQ(dialogs->countMessage("Clear OK !!!"), 1);
    EXPECT_EQ(erasingWhileBoxOpen, kTrue);

    dialogs->clear();
    wait(1);
    p.Toolbar1.click("Memory");
    ASSERT_TRUE(waitFor([&] { return !listing(); }, 20));
    EXPECT_EQ(dialogs->countMessage("Memory Info No Data !!!"), 1);
    EXPECT_EQ(p.MemoryListGrid.Rows(), 1);
}

TEST_F(ListingTest, silentInstrumentKeepsTheErasingState) {
    Panel& p = startListed(1);
    p.Toolbar1.click("Clear");
    sim->setSilent(true);
    form<ClearMemoryFrm>().ClearBtn.click();
    EXPECT_EQ(flags().MemoryErasing, kTrue);
    wait(300);
    EXPECT_EQ(flags().MemoryErasing, kTrue);
    EXPECT_EQ(p.StatusBar1.panelText(2), "Erasing ...");
}

TEST_F(ListingTest, lostClearReplyEndsErasingWhenTheInstrumentAnswersAfter120s) {
    sim->setEraseSeconds(60);
    sim->dropReply(1, CmdClearMeterMemory);
    startListed(1);
    panel->Toolbar1.click("Clear");
    form<ClearMemoryFrm>().ClearBtn.click();
    const double sentAt = Runtime::get().now();
    ASSERT_TRUE(waitFor([] { return flags().MemoryErasing == kFalse; }, 200));
    EXPECT_GE(Runtime::get().now() - sentAt, 120);
    EXPECT_EQ(dialogs->countMessage("Set Fail !!!"), 1);
    EXPECT_EQ(dialogs->countMessage("Clear OK !!!"), 0);
}

}  // namespace
