// Each fault switch of the simulated link does what it says, and only to the replies it names.
#include "sim_fixture.h"

namespace {

using namespace simtest;
using namespace sq::metersim;

// The request of code 0x00; every test here compares its answer with identifyReply.
const Bytes kIdentify = {0x02, 0x00, 0x01, 0x00, 0x01};

class FaultTest : public SimTest {
protected:
    // Nine data bytes plus the frame's four leading bytes and trailing checksum make a 14-byte
    // reply, the size the split and cut tests count on.
    Bytes identifyReply() { return buildReply(0x00, {'V', 'O', 'K', '-', 'L', 'S', 'R', '2', '0'}); }
};

TEST_F(FaultTest, latencyDelaysTheReply) {
    sim->setLatency(0.5);
    send(kIdentify);
    // At 0.45 s the 0.5 s latency has not yet passed, so nothing may be queued; by 0.55 s the
    // whole reply must be.
    wait(0.45);
    EXPECT_EQ(pair->program().queued(), 0u);
    wait(0.1);
    EXPECT_EQ(readAll(), identifyReply());
}

TEST_F(FaultTest, dropHitsOnlyTheNthMatchingReply) {
    // With no code given, the count runs over replies of every code: the first and third go out
    // and the second is dropped but still logged, as replies()[1] shows.
    sim->dropReply(2);
    EXPECT_EQ(exchange(kIdentify), identifyReply());
    EXPECT_TRUE(exchange(kIdentify).empty());
    EXPECT_EQ(exchange(kIdentify), identifyReply());
    EXPECT_EQ(sim->replies()[1].fault, "drop");

    // Only the first 0x13 reply is dropped, so the second 0x13 request gets its reply.
    sim->dropReply(1, 0x13);
    EXPECT_EQ(exchange(kIdentify), identifyReply());  // other codes pass
    EXPECT_TRUE(exchange(request(0x13)).empty());
    EXPECT_EQ(parseReplies(exchange(request(0x13))).size(), 1u);
}

TEST_F(FaultTest, duplicateSendsTheSameFrameTwice) {
    // The copy follows 0.2 s after the original: the read at 0.1 s sees the original only, the
    // read at 0.3 s sees the copy.
    sim->duplicateReply(1, 0x00, 0.2);
    send(kIdentify);
    wait(0.1);
    EXPECT_EQ(readAll(), identifyReply());
    wait(0.2);
    EXPECT_EQ(readAll(), identifyReply());
}

// The copy waits behind the replies that follow the original, however soon they come, and is logged
// as a reply of its own when it goes out.
TEST_F(FaultTest, aCopyAfterLaterRepliesComesBehindThem) {
    const Bytes level = request(0x13);
    // The copy of the first 0x00 reply waits until two later replies have gone out, so it lands
    // fourth in the log and the last identify reply is not copied again.
    sim->duplicateReplyAfter(2, 1, 0x00);
    send(kIdentify);
    send(level);
    send(level);
    send(kIdentify);
    wait(0.1);
    std::vector<uint8_t> codes;
    for (const Reply& r : parseReplies(readAll())) codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x00, 0x13, 0x13, 0x00, 0x00}));
    ASSERT_EQ(sim->replies().size(), 5u);
    EXPECT_EQ(sim->replies()[0].fault, "");
    EXPECT_EQ(sim->replies()[3].fault, "duplicate");
    EXPECT_EQ(sim->replies()[3].wire, identifyReply());
    EXPECT_GE(sim->replies()[3].time, sim->replies()[2].time);
    EXPECT_EQ(sim->replies()[4].fault, "") << "the copy came once";
}

TEST_F(FaultTest, splitSendsChunksSpacedInTime) {
    // The 14-byte reply is sent as chunks of 4, 4, 4 and 2 bytes, 0.01 s apart, and the fifth read
    // finds nothing left.
    sim->splitReplies(4, 0.01);
    send(kIdentify);
    wait(0.005);  // the latency
    Bytes seen;
    std::vector<size_t> sizes;
    for (int i = 0; i < 5; ++i) {
        Bytes part = readAll();
        sizes.push_back(part.size());
        seen.insert(seen.end(), part.begin(), part.end());
        wait(0.01);
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 4, 4, 2, 0}));
    EXPECT_EQ(seen, identifyReply());
}

TEST_F(FaultTest, splitReplyIsNotInterleavedWithTheNextOne) {
    // Only the first 0x00 reply is split; the 0x13 reply queued behind it must not start until its
    // last chunk is out.
    sim->splitReplies(2, 0.05, 0x00, 1);
    send(kIdentify);
    send(request(0x13));
    wait(1.0);
    auto replies = parseReplies(readAll());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].code, 0x00);
    EXPECT_EQ(replies[1].code, 0x13);
}

TEST_F(FaultTest, aLateReplyComesWholeAfterItsDelayAndTheNextWaitsBehindIt) {
    // Only the first 0x00 reply is held back 1.0 s; the 0x13 reply waits behind it instead of
    // overtaking it, and the later identify exchange is answered at once.
    sim->delayReply(1.0, 1, 0x00);
    send(kIdentify);
    send(request(0x13));
    wait(1.0);
    EXPECT_EQ(pair->program().queued(), 0u);
    wait(0.1);
    auto replies = parseReplies(readAll());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].code, 0x00);
    EXPECT_EQ(replies[1].code, 0x13);
    EXPECT_EQ(sim->replies()[0].fault, "late");
    EXPECT_EQ(exchange(kIdentify), identifyReply()) << "only the first";
}

// The instrument hangs at the second identify reply: it keeps it, acts on nothing until it wakes,
// and then sends it at once, or only after its next reply of a given code.
TEST_F(FaultTest, aHungInstrumentKeepsItsReplyUntilItWakes) {
    for (bool afterCalibration : {false, true}) {
        SCOPED_TRACE(afterCalibration);
        sim->clearLog();
        // The second identify reply is kept, not sent; the later 0x81 request is logged as Silent
        // and leaves the contrast unchanged.
        sim->hangAtReply(2, 0x00);
        EXPECT_EQ(exchange(kIdentify), identifyReply());
        EXPECT_TRUE(exchange(kIdentify).empty());
        EXPECT_TRUE(sim->hung());
        const uint8_t contrast = sim->state().contrast;
        EXPECT_TRUE(exchange(request(0x81, {0x24})).empty());
        EXPECT_EQ(sim->state().contrast, contrast) << "a hung instrument acts on nothing";
        EXPECT_EQ(sim->requests().back().outcome, Outcome::Silent);
        sim->clearLog();

        if (!afterCalibration) {
            sim->wake();
            wait(0.1);
            EXPECT_EQ(readAll(), identifyReply());
        } else {
            // Waking on 0x13 holds the kept reply until the next 0x13 reply has gone out; the 0x01
            // reply in between goes out as usual.
            sim->wake(0x13);
            EXPECT_EQ(parseReplies(exchange(request(0x01))).at(0).code, 0x01) << "others go out as usual";
            auto replies = parseReplies(exchange(request(0x13)));
            ASSERT_EQ(replies.size(), 2u);
            EXPECT_EQ(replies[0].code, 0x13);
            EXPECT_EQ(replies[1].code, 0x00);
        }
        EXPECT_FALSE(sim->hung());
        ASSERT_FALSE(sim->replies().empty());
        EXPECT_EQ(sim->replies().back().fault, "kept");
        EXPECT_EQ(sim->replies().back().wire, identifyReply());
        EXPECT_EQ(exchange(kIdentify), identifyReply()) << "only once";
    }
}

TEST_F(FaultTest, baudRatePacesLongRepliesLikeASerialLine) {
    // A reply of 536 data bytes is 541 bytes on the wire. At 0.055 s about (0.055 - 0.005) × 5760
    // ≈ 288 bytes have arrived, hence the bounds 250 to 330. The identify reply queued behind it
    // is logged at 0.005 + 541/5760 ≈ 0.099 s.
    sim->setBaudRate(57600);  // 5760 bytes a second: the 541-byte header takes about 94 ms
    sim->addRecord(makeRecord({2022, 3, 30, 14, 5, 9}, 60, std::vector<Point>(35)));
    send(request(0x0E, {0x01}));
    send(kIdentify);
    wait(0.005 + 0.05);
    size_t early = pair->program().queued();
    EXPECT_GT(early, 250u);
    EXPECT_LT(early, 330u);
    wait(0.1);
    auto replies = parseReplies(readAll());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].data.size(), 536u);
    EXPECT_EQ(replies[1].code, 0x00);
    EXPECT_NEAR(sim->replies()[1].time, 0.005 + 541.0 / 5760.0, 0.001);
}

TEST_F(FaultTest, garbageComesBeforeTheFrame) {
    // The two bytes come before the first reply only; the second exchange returns the bare frame.
    sim->garbageBeforeReply({0x55, 0xAA});
    Bytes expected = {0x55, 0xAA};
    Bytes reply = identifyReply();
    expected.insert(expected.end(), reply.begin(), reply.end());
    EXPECT_EQ(exchange(kIdentify), expected);
    EXPECT_EQ(exchange(kIdentify), reply);
}

TEST_F(FaultTest, badChecksumFlipsOnlyTheChecksumByte) {
    // The data bytes arrive unchanged, and only the checksum check fails.
    sim->corruptChecksum();
    auto replies = parseReplies(exchange(kIdentify));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].checksumOk);
    EXPECT_EQ(replies[0].data, (Bytes{'V', 'O', 'K', '-', 'L', 'S', 'R', '2', '0'}));
}

TEST_F(FaultTest, shortReplyIsAWellFormedFrameWithFewerDataBytes) {
    sim->addRecord(makeRecord({2022, 3, 30, 14, 5, 9}, 60, std::vector<Point>(35)));
    // Only the first 0x0E reply is cut to 40 data bytes; the second request gets all 536.
    sim->shortenReply(40, 1, 0x0E);
    Reply header = ask(0x0E, {0x01});
    EXPECT_EQ(header.data.size(), 40u);
    EXPECT_EQ(header.data[0], 0xE6);
    EXPECT_EQ(ask(0x0E, {0x01}).data.size(), 536u);
}

TEST_F(FaultTest, cutReplySendsOnlyTheFirstBytesOfTheFrame) {
    // Only the first reply is cut, to the first 6 of its 14 bytes, and it is logged as "cut-off".
    sim->cutReply(6);
    const Bytes whole = identifyReply();
    EXPECT_EQ(exchange(kIdentify), Bytes(whole.begin(), whole.begin() + 6));
    EXPECT_EQ(sim->replies().back().fault, "cut-off");
    EXPECT_EQ(exchange(kIdentify), whole);
}

TEST_F(FaultTest, everyMatchingReplyWhenNthIsZero) {
    // An nth of 0 makes the fault hit every matching reply until clearFaults removes it.
    sim->addFault(ReplyFault::Drop, 0, 0x00);
    EXPECT_TRUE(exchange(kIdentify).empty());
    EXPECT_TRUE(exchange(kIdentify).empty());
    sim->clearFaults();
    EXPECT_EQ(exchange(kIdentify), identifyReply());
}

TEST_F(FaultTest, silenceAnswersNothingAndChangesNothing) {
    sim->setSilent(true);
    uint8_t contrast = sim->state().contrast;
    EXPECT_TRUE(exchange(kIdentify).empty());
    EXPECT_TRUE(exchange(request(0x81, {0x24})).empty());
    // While silent, even an unsolicited frame is held back, and the last request is logged as
    // Silent.
    sim->sendUnsolicited55(0x85);
    wait(0.1);
    EXPECT_EQ(pair->program().queued(), 0u);
    EXPECT_EQ(sim->state().contrast, contrast);
    EXPECT_EQ(sim->requests().back().outcome, Outcome::Silent);
    sim->setSilent(false);
    EXPECT_EQ(exchange(kIdentify), identifyReply());
}

TEST_F(FaultTest, repliesStillPendingAreDroppedSafelyWhenTheSimulatorGoes) {
    sim->setLatency(1.0);
    send(kIdentify);
    // Destroying the simulator while a reply is still within its 1.0 s latency must leave nothing
    // queued for the program afterwards.
    sim.reset();
    wait(2.0);
    EXPECT_EQ(pair->program().queued(), 0u);
}

}  // namespace
