/*
 * Tests decodeReply, which takes a frame built by sqtest::reply from a code and its data bytes and
 * acts on a FakeDecoderHost that records the list entries, texts, grid rows and requests the
 * decoder gives it. Decoding also writes the shared state, the decoder state and the open-window
 * flags, and shows messages through the scripted dialogs, which record them instead of showing
 * them. Each code has an arm with a minimum data length, and setReplyArm swaps an arm and returns
 * the one it replaced. A memory listing is a 0x0C reply for the first entry, 0x0D replies for the
 * next ones, and a 0xFF reply whose data byte names the request it ends.
 */
#include "decoder/reply_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "decoder/fake_decoder_host.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "shared/state.h"
#include "support/scripted_dialogs.h"
#include "texts/language_texts.h"

using namespace sq;
using sqtest::FakeDecoderHost;
using sqtest::reply;

namespace {

class ReplyDecoderTest : public ::testing::Test {
protected:
    // Every test starts from reset shared and decoder state and the default texts, which give the
    // English messages checked below. The model name is set to a non-empty value so that a 0x00
    // reply visibly replaces it.
    void SetUp() override {
        resetSharedState();
        decoderState() = DecoderState{};
        LoadDefaultTexts();
        shared().DeviceModel = "VOK-LSR20";
    }
    // host and dialogs are fresh for each test, so their records only hold what that test's
    // replies caused.
    FakeDecoderHost host;
    ScopedScriptedDialogs dialogs;
};

// A code with no arm returns false even with nine data bytes, and it selects no list entry and
// shows no message.
TEST_F(ReplyDecoderTest, unknownCodesChangeNothing) {
    for (uint8_t code : {0x17, 0x80, 0x92, 0xFE}) {
        EXPECT_FALSE(decodeReply(reply(code, {1, 2, 3, 4, 5, 6, 7, 8, 9}), host));
    }
    EXPECT_TRUE(host.listSets.empty());
    EXPECT_TRUE(dialogs->records.empty());
}

// A reply shorter than its code's minimum returns false and changes nothing, so the host keeps the
// fake's starting texts. RTCFrmOpen is set so that a decoded clock would have been shown; the full
// clock reply has 7 bytes, 0x0F has 8 and 0x13 has 2.
TEST_F(ReplyDecoderTest, replyShorterThanItsLayoutIsNotDecoded) {
    flags().RTCFrmOpen = kTrue;
    EXPECT_FALSE(decodeReply(reply(0x02, {0x07, 0xE6, 0x03}), host));
    EXPECT_EQ(host.meterTimeText, "123");
    EXPECT_FALSE(decodeReply(reply(0x0F, {0, 0, 1, 0}), host));
    EXPECT_EQ(host.totalSize, "123 K");
    EXPECT_FALSE(decodeReply(reply(0x13, {0x03}), host));
    EXPECT_EQ(shared().CalibrationLevelText, "");
}

// 0x00 has no minimum length: empty data clears the model name.
TEST_F(ReplyDecoderTest, modelNameTakesEveryDataByteAsOneCharacter) {
    decodeReply(reply(0x00, {'K', 'M', '-', '3', '0', '0'}), host);
    EXPECT_EQ(shared().DeviceModel, "KM-300");
    decodeReply(reply(0x00, {}), host);
    EXPECT_EQ(shared().DeviceModel, "");
}

// mode points to the OpenFlags member that the test sets, so a reply selects a list entry only
// when its code matches the open window. An expectedIndex of -1 means the selection is cleared.
struct ListCase {
    const char* name;
    uint8_t code;
    int16_t OpenFlags::*mode;
    int listCount;
    uint8_t byte;
    int expectedIndex;  // -2: the list was not touched
};

class SingleValueListTest : public ReplyDecoderTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SingleValueListTest, selectsTheEntryOrFallsBackToTheFirst) {
    const ListCase& c = GetParam();
    flags().*c.mode = kTrue;
    host.listCount = c.listCount;
    decodeReply(reply(c.code, {c.byte}), host);
    if (c.expectedIndex == -2)
        EXPECT_TRUE(host.listSets.empty());
    else
        EXPECT_EQ(host.listIndex, c.expectedIndex);
}

// For contrast, the expected indexes agree with byte/4 - 1 rounded half to even: 12 gives 2; 10
// gives 1.5 and so 2; 6 gives 0.5 and so 0; 0 gives -1, which clears. 48 gives 11, which is past a
// list of 10, so index 0 is chosen. APO 9 in a list of 6 and keypad 2 in a list of 2 likewise fall
// back to 0. A pause reply while the auto-lock window is open touches no list.
INSTANTIATE_TEST_SUITE_P(
    Replies, SingleValueListTest,
    ::testing::Values(ListCase{"contrast12", 0x01, &OpenFlags::OneSetLcdContrast, 10, 12, 2},
                      ListCase{"contrast10HalfToEven", 0x01, &OpenFlags::OneSetLcdContrast, 10, 10, 2},
                      ListCase{"contrast6HalfToEven", 0x01, &OpenFlags::OneSetLcdContrast, 10, 6, 0},
                      ListCase{"contrast0Clears", 0x01, &OpenFlags::OneSetLcdContrast, 10, 0, -1},
                      ListCase{"contrast48OutOfList", 0x01, &OpenFlags::OneSetLcdContrast, 10, 48, 0},
                      ListCase{"apo3", 0x03, &OpenFlags::OneSetLcdApo, 6, 3, 3},
                      ListCase{"apo9OutOfList", 0x03, &OpenFlags::OneSetLcdApo, 6, 9, 0},
                      ListCase{"pauseOn", 0x06, &OpenFlags::OneSetPause, 2, 1, 1},
                      ListCase{"keypad2OutOfList", 0x08, &OpenFlags::OneSetAutoLock, 2, 2, 0},
                      ListCase{"scrollOff", 0x09, &OpenFlags::OneSetAutoScroll, 2, 0, 0},
                      ListCase{"pauseWithOtherMode", 0x06, &OpenFlags::OneSetAutoLock, 2, 1, -2}),
    [](const auto& info) { return std::string(info.param.name); });

// With no window flag set, the values are only stored: contrast byte 10 becomes 1.5 and APO 3
// stays 3.
TEST_F(ReplyDecoderTest, contrastAndApoAreStoredWithTheWindowClosed) {
    decodeReply(reply(0x01, {10}), host);
    decodeReply(reply(0x03, {3}), host);
    EXPECT_DOUBLE_EQ(decoderState().ContrastValue, 1.5);
    EXPECT_EQ(decoderState().ApoIndex, 3);
    EXPECT_TRUE(host.listSets.empty());
}

// The year comes from the first two bytes, high byte first (0x07E6 is 2022), followed by month 3,
// day 0x1E (30), 14, 5 and 9. MeterClock is stored either way, but the host's text only changes
// while RTCFrmOpen is set.
TEST_F(ReplyDecoderTest, clockShowsOnlyWhileTheClockWindowIsOpen) {
    const auto frame = reply(0x02, {0x07, 0xE6, 0x03, 0x1E, 0x0E, 0x05, 0x09});
    decodeReply(frame, host);
    EXPECT_EQ(host.meterTimeText, "123");
    EXPECT_EQ(decoderState().MeterClock.Year, 2022);
    flags().RTCFrmOpen = kTrue;
    decodeReply(frame, host);
    EXPECT_EQ(host.meterTimeText, "2022/03/30 14:05:09");
}

// The level is a signed 16-bit value in tenths, high byte first: 0x03A2 is 930 and shows as
// "93.0". Zero is stored as "0.0" but shown as "OFF". 0x8000 is 32768, which does not fit, so the
// earlier text stays.
TEST_F(ReplyDecoderTest, calibrationLevelIsStoredAndZeroShowsOff) {
    flags().OneSetCalibration = kTrue;
    decodeReply(reply(0x13, {0x03, 0xA2}), host);
    EXPECT_EQ(shared().CalibrationLevelText, "93.0");
    EXPECT_EQ(host.curMeterText, "93.0");
    decodeReply(reply(0x13, {0x00, 0x00}), host);
    EXPECT_EQ(shared().CalibrationLevelText, "0.0");
    EXPECT_EQ(host.curMeterText, "OFF");
    decodeReply(reply(0x13, {0x80, 0x00}), host);  // does not fit 16 bits signed: kept
    EXPECT_EQ(shared().CalibrationLevelText, "0.0");
}

// The interval comes low byte first: 0x2C, 0x01 is 300, the list's entry 1. Outside interval mode
// nothing is stored. A value of 120 is stored, but the selection stays at 1.
TEST_F(ReplyDecoderTest, intervalSelectsItsEntryOnlyForListedValues) {
    decodeReply(reply(0x15, {0x2C, 0x01, 0, 0}), host);
    EXPECT_EQ(decoderState().IntervalSeconds, 0) << "stored only in interval mode";
    flags().OneSetIntervalTime = kTrue;
    host.listCount = 6;
    decodeReply(reply(0x15, {0x2C, 0x01, 0, 0}), host);
    EXPECT_EQ(host.listIndex, 1);
    decodeReply(reply(0x15, {120, 0, 0, 0}), host);
    EXPECT_EQ(decoderState().IntervalSeconds, 120);
    EXPECT_EQ(host.listIndex, 1);
}

// The serial number reaches the host only while host.serialVisible is set.
TEST_F(ReplyDecoderTest, serialNumberNeedsTheVisiblePane) {
    const auto frame = reply(0x11, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'});
    decodeReply(frame, host);
    EXPECT_EQ(host.serialText, "");
    host.serialVisible = true;
    decodeReply(frame, host);
    EXPECT_EQ(host.serialText, "ABCDEFGHIJKL");
}

// The second date's year 0x9000 does not fit and keeps 2022, while its month and second are still
// taken.
TEST_F(ReplyDecoderTest, calibrationDateKeepsAYearThatDoesNotFit) {
    decodeReply(reply(0x16, {0x07, 0xE6, 0x03, 0x1E, 0x0E, 0x05, 0x09}), host);
    decodeReply(reply(0x16, {0x90, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}), host);
    const ClockRecord& c = shared().CalibrationDateTime;
    EXPECT_EQ(c.Year, 2022);
    EXPECT_EQ(c.Month, 4);
    EXPECT_EQ(c.Second, 4);
}

// Entry bytes are a year (high byte first), month, day, hour, minute, second, the entry's number
// and the record count. Each entry adds a row, and a next-entry request ("0D") is sent after each
// entry but the last of the count. After entry 3 of 3, MemoryListRow is 3.
TEST_F(ReplyDecoderTest, memoryEntriesFillTheGridAndAskForTheNext) {
    flags().ListingMemory = kTrue;
    host.grid.push_back({"9", "old", "9"});
    decodeReply(reply(0x0C, {0x07, 0xE6, 3, 30, 14, 5, 9, 1, 3}), host);
    decodeReply(reply(0x0D, {0x07, 0xE6, 3, 31, 8, 0, 0, 2, 3}), host);
    decodeReply(reply(0x0D, {0x07, 0xE6, 4, 1, 9, 30, 0, 3, 3}), host);
    ASSERT_EQ(host.grid.size(), 4u);
    EXPECT_EQ(host.grid[1], (std::vector<std::string>{"1", "2022/03/30  14:05:09", "1"}));
    EXPECT_EQ(host.grid[3], (std::vector<std::string>{"3", "2022/04/01  09:30:00", "3"}));
    EXPECT_EQ(host.memoryMessage, "Load 3/3");
    EXPECT_EQ(host.sent, (std::vector<std::string>{"0D", "0D"})) << "nothing after the last entry";
    EXPECT_EQ(shared().memoryList.MemoryListRow, 3);
}

// A year of 0x8000 does not fit, so the date column is left empty while the other columns are
// still filled.
TEST_F(ReplyDecoderTest, memoryEntryWithOversizedYearLeavesTheDateEmpty) {
    flags().ListingMemory = kTrue;
    decodeReply(reply(0x0C, {0x80, 0x00, 3, 30, 14, 5, 9, 1, 1}), host);
    EXPECT_EQ(host.grid[1], (std::vector<std::string>{"1", "", "1"}));
}

// Entry k of a list of `count` records (a 0x0C reply for the first); `day` gives its date.
ReplyFrame memoryEntry(uint8_t k, bool first = false, uint8_t count = 3, uint8_t day = 0) {
    // With day left at 0, entry k is dated 2022/03/k 14:05:09; the record count is Data[8].
    return reply(first ? 0x0C : 0x0D, {0x07, 0xE6, 3, day ? day : k, 14, 5, 9, k, count});
}

// Copies the entry's leading bytes, of the size of MemoryEntryBytes, as the listing keeps them in
// FirstEntry for comparison with a later first entry.
MemoryEntryBytes bytesOf(const ReplyFrame& entry) {
    MemoryEntryBytes bytes;
    std::copy_n(entry.Data.begin(), bytes.size(), bytes.begin());
    return bytes;
}

// Replies that answer an earlier listing's requests, or came twice: the rows and the wait count stay
// as they were, and nothing is asked for.
TEST_F(ReplyDecoderTest, anEntryThatIsNotTheListingsOwnAddsNoRowAndAsksForNothing) {
    struct Case {
        const char* name;
        bool listing;
        int newestRow;  // rows 1 to newestRow hold entries 1 to newestRow
        ReplyFrame entry;
    };
    const Case cases[] = {
        {"next entry, no listing on", false, 1, memoryEntry(2)},
        {"first entry, no listing on", false, 0, memoryEntry(1, true)},
        {"next entry before the first", true, 0, memoryEntry(2)},
        {"next entry that repeats the newest row", true, 2, memoryEntry(2)},
        {"next entry that skips a record", true, 1, memoryEntry(3)},
        {"next entry of a record before the newest row", true, 2, memoryEntry(1)},
        {"first entry again before the second", true, 1, memoryEntry(1, true)},
        {"first entry again after the second", true, 2, memoryEntry(1, true)},
        {"first entry again after the last", true, 3, memoryEntry(1, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flags().ListingMemory = c.listing ? kTrue : kFalse;
        shared().memoryList = {c.newestRow, 3, std::nullopt};
        // FirstEntry is held only where rows exist, as after a listing's own first entry.
        if (c.newestRow > 0) shared().memoryList.FirstEntry = bytesOf(memoryEntry(1, true));
        shared().ReplyWaitTicks = 7;
        // Keeps row 0 and drops the rows of the case before, then lists rows 1 to newestRow again.
        host.grid.resize(1);
        for (int r = 1; r <= c.newestRow; ++r)
            host.grid.push_back({std::to_string(r), "listed", std::to_string(r)});
        const auto rows = host.grid;

        EXPECT_TRUE(decodeReply(c.entry, host));
        EXPECT_EQ(host.grid, rows);
        EXPECT_EQ(shared().memoryList.MemoryListRow, c.newestRow);
        EXPECT_EQ(shared().ReplyWaitTicks, 7);
        EXPECT_TRUE(host.sent.empty());
        EXPECT_EQ(host.memoryMessage, "Message");
    }
}

// A first entry that differs from the one row 1 holds (the memory changed since the request it
// answers) starts the rows again at 1, and the next entries follow it.
TEST_F(ReplyDecoderTest, aFirstEntryThatDiffersFromRowOneStartsTheRowsAgain) {
    struct Case {
        const char* name;
        ReplyFrame again;
        const char* rowOneTime;
    };
    for (const Case& c : {Case{"another record count", memoryEntry(1, true, 4), "2022/03/01  14:05:09"},
                          Case{"another date", memoryEntry(1, true, 3, 20), "2022/03/20  14:05:09"}}) {
        SCOPED_TRACE(c.name);
        // SetUp and a fresh host give each case a clean start inside the loop.
        SetUp();
        host = FakeDecoderHost{};
        flags().ListingMemory = kTrue;
        decodeReply(memoryEntry(1, true), host);
        decodeReply(memoryEntry(2), host);
        decodeReply(c.again, host);
        EXPECT_EQ(shared().memoryList.MemoryListRow, 1);
        ASSERT_EQ(host.grid.size(), 2u);
        EXPECT_EQ(host.grid[1], (std::vector<std::string>{"1", c.rowOneTime, "1"}));
        const uint8_t count = c.again.Data[8];
        for (uint8_t k = 2; k <= count; ++k) decodeReply(memoryEntry(k, false, count), host);
        ASSERT_EQ(host.grid.size(), count + 1u);
        EXPECT_EQ(host.grid[count],
                  (std::vector<std::string>{std::to_string(count),
                                            "2022/03/0" + std::to_string(count) + "  14:05:09",
                                            std::to_string(count)}));
        EXPECT_EQ(host.sent.size(), 2u + count - 1) << "one after each entry but the last";
    }
}

// Two poll timers are registered paused. The message hook records ListingMemory at the moment a
// box is shown, so the tests can check its order against the flag.
class MemoryEndTest : public ReplyDecoderTest {
protected:
    void SetUp() override {
        ReplyDecoderTest::SetUp();
        registerPollTimers(&timer1, &timer2);  // paused, as the Memory command leaves them
        dialogs->onMessage = [this](const MessageRequest&) { listingDuringBox = flags().ListingMemory; };
    }
    void TearDown() override { registerPollTimers(nullptr, nullptr); }

    Timer timer1{[] {}, 200};
    Timer timer2{[] {}, 1000};
    // Starts at a value that only a shown box overwrites, so kFalse proves the box came after the
    // flag was cleared.
    int16_t listingDuringBox = 1;
};

// An end naming 0x0D, with 3 of 3 rows listed and the first entry held, completes the listing. It
// then asks for the sizes ("0F") and resumes timer1.
TEST_F(MemoryEndTest, endOfListReportsCompleteListAndAsksForTheSizes) {
    flags().ListingMemory = kTrue;
    shared().memoryList = {3, 3, bytesOf(memoryEntry(1, true))};
    decodeReply(reply(0xFF, {0x0D}), host);
    EXPECT_EQ(host.memoryMessage, "Load Complete");
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Get Memory Info OK !!!"}));
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(listingDuringBox, kFalse) << "the listing is over before its box";
    EXPECT_EQ(flags().ListingMemory, kFalse);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"0F"}));
    EXPECT_TRUE(timer1.enabled());
}

// An end naming 0x0C means there was no first entry, so the memory is empty: no size request is
// sent and the memory text is left unchanged.
TEST_F(MemoryEndTest, emptyMemoryEndsTheListingWithoutSizeRequest) {
    flags().ListingMemory = kTrue;
    decodeReply(reply(0xFF, {0x0C}), host);
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Memory Info No Data !!!"}));
    EXPECT_EQ(listingDuringBox, kFalse) << "the listing is over before its box";
    EXPECT_EQ(flags().ListingMemory, kFalse);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.memoryMessage, "Message");
    EXPECT_TRUE(timer1.enabled());
}

// The answers to doubled next-entry requests after the end, ends that come after a listing was given
// up, an earlier listing's ends that come before the first entry of a new one or before its last,
// and an end that follows an entry lost on the line.
TEST_F(MemoryEndTest, anEndReplyThatNoListingAwaitsChangesNothing) {
    struct Case {
        int16_t listing;
        uint8_t first;
        int rows;   // listed so far
        int count;  // records in the memory, as the newest entry said
    };
    for (const Case c : {Case{kFalse, 0x0D, 3, 3}, Case{kFalse, 0x0C, 0, 0}, Case{kTrue, 0x0D, 0, 3},
                         Case{kTrue, 0x0D, 2, 3}}) {
        SCOPED_TRACE(testing::Message()
                     << c.listing << " " << int(c.first) << " " << c.rows << "/" << c.count);
        flags().ListingMemory = c.listing;
        shared().memoryList = {c.rows, c.count, std::nullopt};
        EXPECT_TRUE(decodeReply(reply(0xFF, {c.first}), host));
        EXPECT_EQ(flags().ListingMemory, c.listing);
    }
    EXPECT_TRUE(dialogs->records.empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.memoryMessage, "Message");
    EXPECT_FALSE(timer1.enabled()) << "polling that something else paused stays paused";
}

// The listing's own entries, then its end: the end comes once the last entry is listed, also where
// the first entry came twice and its copy arrived after later entries.
TEST_F(MemoryEndTest, theEndAfterTheLastListedEntryEndsTheListing) {
    for (int copyAfter = 0; copyAfter <= 3; ++copyAfter) {
        SCOPED_TRACE(copyAfter ? "first entry again after entry " + std::to_string(copyAfter) : "once");
        SetUp();
        host = FakeDecoderHost{};
        flags().ListingMemory = kTrue;
        for (uint8_t k = 1; k <= 3; ++k) {
            decodeReply(memoryEntry(k, k == 1), host);
            if (k == copyAfter) decodeReply(memoryEntry(1, true), host);
        }
        decodeReply(reply(0xFF, {0x0D}), host);
        EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Get Memory Info OK !!!"}));
        EXPECT_EQ(flags().ListingMemory, kFalse);
        ASSERT_EQ(host.grid.size(), 4u);
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(host.grid[r][0], std::to_string(r));
        dialogs->clear();
    }
}

// Two signed 32-bit sizes, high byte first, total then remaining: 0x00000100 is 256 and 0x000000FF
// is 255. 0x80000000 does not fit, so the total stays 256 while the remaining size becomes 7.
TEST_F(ReplyDecoderTest, memorySizesAreSignedBigEndian) {
    decodeReply(reply(0x0F, {0, 0, 1, 0, 0, 0, 0, 0xFF}), host);
    EXPECT_EQ(host.totalSize, "256");
    EXPECT_EQ(host.remainSize, "255");
    decodeReply(reply(0x0F, {0x80, 0, 0, 0, 0, 0, 0, 7}), host);
    EXPECT_EQ(host.totalSize, "256");
    EXPECT_EQ(host.remainSize, "7");
}

// MemoryErasing is still set while the "Clear OK" box shows and is cleared only after it.
TEST_F(ReplyDecoderTest, clearReplyEndsErasingOnlyAfterTheBoxIsClosed) {
    flags().MemoryErasing = kTrue;
    int16_t duringBox = 0;
    dialogs->onMessage = [&](const MessageRequest&) { duringBox = flags().MemoryErasing; };
    decodeReply(reply(0x0B, {}), host);
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Clear OK !!!"}));
    EXPECT_EQ(duringBox, kTrue);
    EXPECT_EQ(flags().MemoryErasing, kFalse);
}

// Code 0x04 needs 26 data bytes. A 2-byte reply returns false without calling the arm, and an
// empty arm removes the code, so 0x04 returns false again.
TEST_F(ReplyDecoderTest, addedArmsReplaceAndRemoveCleanly) {
    int calls = 0;
    setReplyArm(0x04, [&](const ReplyFrame&, DecoderHost&) { ++calls; });
    std::vector<uint8_t> dose(26, 0);
    EXPECT_TRUE(decodeReply(reply(0x04, dose), host));
    EXPECT_FALSE(decodeReply(reply(0x04, {1, 2}), host)) << "length checked before the arm";
    setReplyArm(0x04, {});
    EXPECT_FALSE(decodeReply(reply(0x04, dose), host));
    EXPECT_EQ(calls, 1);
}

// setReplyArm returns the arm it replaced, here the built-in contrast arm. The code's minimum
// length of 1 still holds under the test's arm. Putting the built-in arm back returns the test's
// arm, and byte 28 then gives contrast 6, which is 28/4 - 1.
TEST_F(ReplyDecoderTest, anArmCanBeReplacedAndPutBack) {
    std::vector<uint8_t> seen;
    ReplyArm own = setReplyArm(0x01, [&](const ReplyFrame& f, DecoderHost&) { seen = f.Data; });
    ASSERT_TRUE(own);
    EXPECT_TRUE(decodeReply(reply(0x01, {28}), host));
    EXPECT_EQ(seen, (std::vector<uint8_t>{28}));
    EXPECT_DOUBLE_EQ(decoderState().ContrastValue, 0) << "the own arm did not run";
    EXPECT_FALSE(decodeReply(reply(0x01, {}), host)) << "the code keeps its minimum length";

    EXPECT_FALSE(setReplyArm(0x01, std::move(own)) == nullptr);
    EXPECT_TRUE(decodeReply(reply(0x01, {28}), host));
    EXPECT_DOUBLE_EQ(decoderState().ContrastValue, 6);
    EXPECT_EQ(seen.size(), 1u);
}

// A first data byte equal to the code reports success. The code with bit 0x40 flipped, for example
// 0xC1 for 0x81, reports failure. Neither case changes any flag byte, SendSuspended, the requests
// or the lists.
TEST_F(ReplyDecoderTest, writeAcknowledgementsShowSuccessOrFailureAndNothingElse) {
    const uint8_t codes[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
                             0x88, 0x89, 0x8D, 0x8E, 0x8F, 0x90, 0x91};
    shared().SendSuspended = kTrue;
    flags().OneSetLcdContrast = kTrue;
    const OpenFlags before = flags();
    for (uint8_t code : codes) {
        SCOPED_TRACE(code);
        dialogs->clear();
        EXPECT_TRUE(decodeReply(reply(code, {code}), host));
        EXPECT_TRUE(decodeReply(reply(code, {static_cast<uint8_t>(code ^ 0x40), code}), host));
        const auto shown = dialogs->messages();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "Set OK !!!");
        EXPECT_EQ(shown[0].icon, MsgIcon::None);
        EXPECT_EQ(shown[0].title, "");
        EXPECT_EQ(shown[1].text, "Set Fail !!!");
        EXPECT_EQ(shown[1].icon, MsgIcon::Critical);
        EXPECT_EQ(shown[1].title, "");
    }
    EXPECT_EQ(std::memcmp(&before, &flags(), sizeof before), 0);
    EXPECT_EQ(shared().SendSuspended, kTrue);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.listSets.empty());
    dialogs->clear();
    // 0x8A to 0x8C return false and show nothing, and an empty 0x81 reply is too short to decode.
    for (uint8_t code : {0x8A, 0x8B, 0x8C}) EXPECT_FALSE(decodeReply(reply(code, {code}), host));
    EXPECT_FALSE(decodeReply(reply(0x81, {}), host));
    EXPECT_TRUE(dialogs->records.empty()) << "the timer table's acknowledgements wait for their window";
}

}  // namespace
