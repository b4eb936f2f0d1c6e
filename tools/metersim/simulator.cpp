/*
 * Emulates the instrument's end of the serial protocol. Bytes arrive through receive, either from
 * an attached in-memory port pair or from whatever the host feeds it, and m_reader turns them into
 * frames for onFrame. onFrame logs each request and lets handle pick an outcome from the checksum,
 * the silent or hung state, a running erase, and whether the code is a write or a read. Replies
 * pass through queueReply, which builds the frame, holds it while hung, and applies the configured
 * fault rules. dispatch then paces the result and queues timed chunks in m_outbox, which runtime
 * timers flush into the output sink. The shared m_alive flag lets those timer callbacks see that
 * the simulator is gone.
 */
#include "metersim/simulator.h"

#include <QDateTime>
#include <algorithm>

#include "platform/encoding.h"
#include "platform/memory_port.h"
#include "platform/runtime.h"

namespace sq::metersim {

namespace {

// Reads the runtime clock directly, without the restart handling that timeNow adds.
double now() {
    return Runtime::get().now();
}

// Takes the wall-clock local time from Qt. It only seeds the instrument clock when a Simulator is
// constructed.
DateTime localNow() {
    QDateTime t = QDateTime::currentDateTime();
    return DateTime{t.date().year(), t.date().month(),  t.date().day(),
                    t.time().hour(), t.time().minute(), t.time().second()};
}

// Fixed data lengths of the writes; 0x8D and 0x8E take a variable count.
int writeLength(uint8_t c) {
    // -1 covers both the variable-length writes and every code that is not a write at all;
    // handleWrite tells these apart.
    switch (c) {
        case code::WriteLcdContrast:
        case code::WriteLcdApo:
        case code::WritePauseSetting:
        case code::WriteAutoLockKeypad:
        case code::WriteAutoScroll:
            return 1;
        case code::WriteMeterClock:
            return 7;
        case code::WriteDoseSettings:
            return 26;
        case code::WriteScreenSettings:
            return 36;
        case code::WriteLedAlarm:
            return 45;
        case code::WriteTimerSettings1:
            return 46;
        case code::WriteTimerSettings2:
            return 49;
        case code::WriteTimerSettings3:
            return 35;
        case code::WriteCalibrationLevel:
            return 2;
        case code::WriteLunchTime:
            return 7;
        case code::WriteIntervalTime:
            return 4;
        default:
            return -1;
    }
}

// Copies min(data size, max, N - at) bytes starting at index at, so at must not exceed N. Longer
// data is truncated, and shorter data leaves the rest of the field as it was. For example, 40
// bytes into a 36-byte field at 0 copies 36.
template <size_t N>
void copyInto(std::array<uint8_t, N>& field, size_t at, const Bytes& data, size_t max = N) {
    size_t n = std::min({data.size(), max, N - at});
    std::copy_n(data.begin(), n, field.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// The final return only covers values outside the enumeration.
std::string outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Answered:
            return "answered";
        case Outcome::NoAnswer:
            return "no answer";
        case Outcome::Busy:
            return "ignored (busy)";
        case Outcome::Erasing:
            return "ignored (erasing)";
        case Outcome::Silent:
            return "ignored (silent)";
        case Outcome::BadChecksum:
            return "bad checksum";
        case Outcome::Unknown:
            return "unknown command";
    }
    return "";
}

long long LoggedRequest::field(const std::string& key, long long fallback) const {
    auto it = fields.find(key);
    return it == fields.end() ? fallback : it->second;
}

// m_alive is shared with every timer callback, so a callback the runtime runs after destruction
// can see that the object is gone. The clock starts at local time.
Simulator::Simulator() : m_alive(std::make_shared<bool>(true)) {
    setClock(localNow());
    m_reader.setFrameHandler([this](const RequestFrame& f) { onFrame(f); });
    m_reader.setSkipHandler([this](const Bytes& b) { m_skippedBytes += b.size(); });
}

// The flag is cleared first, so any callback still delivered does nothing. Pending timers are then
// cancelled and the port released.
Simulator::~Simulator() {
    *m_alive = false;
    if (m_flushId) Runtime::get().cancel(m_flushId);
    if (m_eraseId) Runtime::get().cancel(m_eraseId);
    detach();
}

// ---- transport ----

void Simulator::attach(std::shared_ptr<MemoryPortPair> pair) {
    // Detaching first stops the previous pair from calling back into this object and unregisters
    // its COM number.
    detach();
    m_pair = std::move(pair);
    MemoryEndpoint& end = m_pair->instrument();
    // Drains the endpoint in 512-byte reads until read returns 0. end is captured by reference,
    // and m_pair keeps the pair alive while this callback is set.
    end.setOnReadable([this, &end]() {
        uint8_t buf[512];
        while (size_t n = end.read(buf, sizeof buf)) receive(buf, n);
    });
    // This replaces any sink that setOutput installed.
    m_out = [&end](const Bytes& b) { end.write(b.data(), b.size()); };
}

// Registers the pair under com, then attach unregisters any earlier number before m_pluggedCom is
// set to the new one.
std::shared_ptr<MemoryPortPair> Simulator::plugIn(int com) {
    auto pair = std::make_shared<MemoryPortPair>();
    MemoryPortPair::registerPort(com, pair);
    attach(pair);
    m_pluggedCom = com;
    return pair;
}

// The callback is cleared before the pair is dropped. m_out is only reset when a pair was
// attached, so a sink from setOutput survives detach.
void Simulator::detach() {
    if (m_pair) {
        m_pair->instrument().setOnReadable({});
        m_pair.reset();
        m_out = nullptr;
    }
    if (m_pluggedCom) MemoryPortPair::unregisterPort(m_pluggedCom);
    m_pluggedCom = 0;
}

void Simulator::setOutput(std::function<void(const Bytes&)> out) {
    m_out = std::move(out);
}

// Going through timeNow means a clock restart is caught before the frame is handled.
void Simulator::receive(const uint8_t* p, size_t n) {
    m_reader.feed(p, n, timeNow());
}

// The runtime's clock restarts at 0 when a test switches to virtual time; times kept from before
// would then lie in the future, so they are moved back with it.
double Simulator::timeNow() {
    // Example: m_lastTime is 50 and m_clockSetAt is 10 when the clock jumps back to 0. The date
    // base moves forward by 40 s and m_clockSetAt becomes 0, so clock() carries on from the same
    // instant. Queued chunks become due at once. m_lastTime is updated before armFlush, because
    // armFlush calls timeNow again and would otherwise detect the restart a second time.
    double t = now();
    if (t < m_lastTime) {
        m_clockBase = addSeconds(m_clockBase, static_cast<long long>(m_lastTime - m_clockSetAt));
        m_clockSetAt = t;
        m_outputFreeAt = t;
        m_listBusyUntil = -1;
        for (Chunk& ch : m_outbox) ch.offset = t;
        if (m_flushId) {
            Runtime::get().cancel(m_flushId);
            m_flushId = 0;
        }
        m_lastTime = t;
        if (!m_outbox.empty()) armFlush();
    }
    m_lastTime = t;
    return t;
}

void Simulator::write(const Bytes& bytes) {
    if (m_out && !bytes.empty()) m_out(bytes);
}

// ---- state ----

void Simulator::setModel(const std::string& utf8) {
    // The name passes through utf8ToLatin1 before it is stored.
    m_state.model = utf8ToLatin1(utf8);
}

void Simulator::setClock(const DateTime& t) {
    m_clockBase = t;
    // Records the runtime time at which the base applies; clock() then adds the whole seconds
    // elapsed since.
    m_clockSetAt = timeNow();
}

DateTime Simulator::clock() const {
    // Elapsed time is truncated and clamped at 0. For example, set at 10.0 and read at 13.9 gives
    // base + 3 s.
    return addSeconds(m_clockBase, static_cast<long long>(std::max(0.0, now() - m_clockSetAt)));
}

uint32_t Simulator::memoryRemain() const {
    // A fixed remaining value held in the state wins. Otherwise the result is the total minus the
    // stored size of every record, floored at 0.
    if (m_state.memoryRemain) return *m_state.memoryRemain;
    uint32_t used = 0;
    for (const auto& r : m_records) used += storedSize(r);
    return used >= m_state.memoryTotal ? 0 : m_state.memoryTotal - used;
}

// Returns the new count, which is the added record's 1-based number, or -1 when full. A record
// with a default listTime is listed under its start time.
int Simulator::addRecord(StoredRecord r) {
    if (m_records.size() >= kMaxRecords) return -1;
    if (r.listTime == DateTime{}) r.listTime = r.header.start;
    m_records.push_back(std::move(r));
    return recordCount();
}

void Simulator::clearRecords() {
    // The cursors are reset so that later list, header and block requests cannot point past the
    // emptied memory.
    m_records.clear();
    m_currentRecord = 0;
    m_listCursor = 0;
}

// ---- requests ----

void Simulator::onFrame(const RequestFrame& f) {
    // The request is described before it is handled, so even ignored requests show their fields.
    // The observer receives the stored entry with its outcome already set.
    LoggedRequest log;
    log.time = timeNow();
    log.code = f.code;
    log.name = commandName(f.code);
    log.data = f.data;
    log.raw = f.raw;
    log.checksumOk = f.checksumOk;
    describeRequest(log);
    log.outcome = handle(f);
    m_requests.push_back(log);
    if (m_observer) m_observer(m_requests.back());
}

Outcome Simulator::handle(const RequestFrame& f) {
    // The order of these checks decides which outcome is logged. A bad checksum is reported even
    // while silent, and during an erase every valid request, including another clear, is ignored.
    if (!f.checksumOk) return Outcome::BadChecksum;
    if (m_silent || m_hung) return Outcome::Silent;
    if (erasing()) return Outcome::Erasing;
    if (isWriteCode(f.code)) return handleWrite(f.code, f.data);
    return handleRead(f.code, f.data);
}

Outcome Simulator::handleRead(uint8_t c, const Bytes& data) {
    switch (c) {
        case code::ClearMeterMemory:
            // The request is logged as Answered, but the reply only comes after m_eraseSeconds,
            // from finishErase.
            startErase();
            return Outcome::Answered;
        case code::ReadMemoryInfo:
        case code::ReadMemoryInfoNext:
            return handleListing(c);
        case code::ReadRecordHeader:
            return handleRecordHeader(data);
        case code::ReadRecordBlock:
            return handleRecordBlock(data);
        default:
            break;
    }
    // Any code left over with no state reply counts as Unknown and gets no reply.
    std::optional<Bytes> reply = settingReply(c);
    if (!reply) return Outcome::Unknown;
    queueReply(c, *reply);
    return Outcome::Answered;
}

// The data of a read that the state answers directly; nullopt for a code that is no such read.
std::optional<Bytes> Simulator::settingReply(uint8_t c) const {
    const InstrumentState& s = m_state;
    // Array fields are sent whole, whatever they contain.
    auto bytesOf = [](const auto& field) { return Bytes(field.begin(), field.end()); };
    Bytes out;
    switch (c) {
        case code::ReadDeviceModel:
            return bytesOf(s.model);
        case code::ReadLcdContrast:
            return Bytes{s.contrast};
        case code::ReadMeterClock:
            putBeDateTime(out, clock());
            return out;
        case code::ReadLcdApo:
            return Bytes{s.apoIndex};
        case code::ReadDoseSettings:
            return bytesOf(s.dose);
        case code::ReadScreenSettings:
            return bytesOf(s.screenPages);
        case code::ReadPauseSetting:
            return Bytes{s.pause};
        case code::ReadLedAlarm:
            return bytesOf(s.ledAlarm);
        case code::ReadAutoLockKeypad:
            return Bytes{s.keypadLock};
        case code::ReadAutoScroll:
            return Bytes{s.autoScroll};
        case code::ReadTimerSettings:
            return bytesOf(s.timerTable);
        case code::ReadMemorySize:
            // Two big-endian 32-bit values, total then remaining, 8 bytes in all.
            putBe32(out, s.memoryTotal);
            putBe32(out, memoryRemain());
            return out;
        case code::ReadWelcomeText:
            return bytesOf(s.welcomeText);
        case code::ReadSerialNumber:
            return bytesOf(s.serialNumber);
        case code::ReadCalibrationLevel:
            putBe16(out, s.calibrationLevel);
            return out;
        case code::ReadLunchTime:
            return bytesOf(s.lunchTime);
        case code::ReadIntervalTime:
            // The interval is the one little-endian value; applyWrite decodes it the same way.
            putLe32(out, s.intervalSeconds);
            return out;
        case code::ReadCalibrationDate:
            putBeDateTime(out, s.calibrationDate);
            return out;
        default:
            return std::nullopt;
    }
}

Outcome Simulator::handleWrite(uint8_t c, const Bytes& data) {
    // Only fixed-length writes and the two variable ones are accepted; any other write code is
    // Unknown and gets no reply.
    if (writeLength(c) < 0 && c != code::WriteWelcomeText && c != code::WriteSerialNumber)
        return Outcome::Unknown;
    // A write set to fail never reaches applyWrite, so the state stays unchanged. The reply echoes
    // the code when the write is stored and carries m_failureByte otherwise.
    bool taken = !m_failingWrites.count(c) && applyWrite(c, data);
    queueReply(c, {taken ? c : m_failureByte});
    return Outcome::Answered;
}

// Stores a write; false (and nothing changed) when its payload does not fit the layout.
bool Simulator::applyWrite(uint8_t c, const Bytes& d) {
    int expected = writeLength(c);
    // The length is checked before d is indexed, so the indexed accesses below stay within range
    // for fixed-length codes.
    if (expected >= 0 && d.size() != static_cast<size_t>(expected)) return false;
    InstrumentState& s = m_state;
    switch (c) {
        case code::WriteLcdContrast:
            s.contrast = d[0];
            break;
        case code::WriteMeterClock:
            // The year is the first two bytes, big-endian; for example, 0x01 0x02 gives 258. The
            // remaining bytes are one each.
            setClock(DateTime{d[0] << 8 | d[1], d[2], d[3], d[4], d[5], d[6]});
            break;
        case code::WriteLcdApo:
            s.apoIndex = d[0];
            break;
        case code::WriteDoseSettings:
            copyInto(s.dose, 0, d);
            break;
        case code::WriteScreenSettings:
            copyInto(s.screenPages, 0, d);
            break;
        case code::WritePauseSetting:
            s.pause = d[0];
            break;
        case code::WriteLedAlarm:
            copyInto(s.ledAlarm, 0, d);
            break;
        case code::WriteAutoLockKeypad:
            s.keypadLock = d[0];
            break;
        case code::WriteAutoScroll:
            s.autoScroll = d[0];
            break;
        case code::WriteTimerSettings1:
            copyInto(s.timerTable, 0, d);
            break;
        case code::WriteTimerSettings2:
            // The three timer writes fill consecutive parts of one table: 46 bytes at 0, 49 at 46
            // and 35 at 95, ending at 130. copyInto truncates anything past the field's size.
            copyInto(s.timerTable, 46, d);
            break;
        case code::WriteTimerSettings3:
            copyInto(s.timerTable, 95, d);
            break;
        case code::WriteWelcomeText:
            // Welcome text is truncated to the field, while a serial number that is too long is
            // refused. In both cases, shorter data leaves the older tail bytes in place.
            if (d.empty()) return false;
            copyInto(s.welcomeText, 0, d);
            break;
        case code::WriteSerialNumber:
            if (d.empty() || d.size() > s.serialNumber.size()) return false;
            copyInto(s.serialNumber, 0, d);
            break;
        case code::WriteCalibrationLevel:
            s.calibrationLevel = static_cast<uint16_t>(d[0] << 8 | d[1]);
            break;
        case code::WriteLunchTime:
            copyInto(s.lunchTime, 0, d);
            break;
        case code::WriteIntervalTime:
            // Little-endian, with d[3] widened before the 24-bit shift. For example, bytes 0x10
            // 0x0E 0x00 0x00 give 3600.
            s.intervalSeconds =
                static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16) | static_cast<uint32_t>(d[3]) << 24;
            break;
        default:
            return false;
    }
    return true;
}

Bytes Simulator::memoryEntry(int number) const {
    Bytes out;
    // number is 1-based; at() throws when it is out of range. The entry is the list time followed
    // by the record's number and the total count, one byte each.
    putBeDateTime(out, m_records.at(static_cast<size_t>(number - 1)).listTime);
    out.push_back(static_cast<uint8_t>(number));
    out.push_back(static_cast<uint8_t>(m_records.size()));
    return out;
}

// 0x0C starts the list at entry 1; 0x0D answers the next entry; past the end (or on an empty
// memory) the answer is 0xFF with the request's code as its first data byte.
Outcome Simulator::handleListing(uint8_t c) {
    double t = now();
    // A repeated 0x0D inside the busy window is ignored unless takeRepeatToAnswer allows it, and
    // an ignored request does not extend the window. With a window of 0.02 and an answer at 1.000,
    // a repeat at 1.010 is Busy and one at 1.025 is answered.
    if (c == code::ReadMemoryInfoNext && t < m_listBusyUntil && !takeRepeatToAnswer()) return Outcome::Busy;
    m_listBusyUntil = t + m_busyWindow;
    if (c == code::ReadMemoryInfo) {
        m_listCursor = 1;
        m_listReplies = 0;
    }
    if (m_listCursor >= 1 && m_listCursor <= recordCount()) {
        queueReply(c, memoryEntry(m_listCursor));
        // With 2 records: 0x0C gives entry 1, 0x0D gives entry 2 and sets the cursor to 0, and the
        // next 0x0D gets the end marker.
        m_listCursor = m_listCursor < recordCount() ? m_listCursor + 1 : 0;
    } else {
        m_listCursor = 0;
        queueReply(code::MemoryInfoEnd, {c});
    }
    // Counts answers, end markers included, since the last 0x0C.
    ++m_listReplies;
    return Outcome::Answered;
}

bool Simulator::takeRepeatToAnswer() {
    // One-shot: once enough list answers have gone out, a single repeat inside the window is
    // answered and the setting clears itself.
    if (m_answerRepeatAfter <= 0 || m_listReplies < m_answerRepeatAfter) return false;
    m_answerRepeatAfter = 0;
    return true;
}

Outcome Simulator::handleRecordHeader(const Bytes& data) {
    // The record number is one byte from 1 to the count. It becomes the record that later block
    // reads use.
    if (data.empty() || data[0] < 1 || data[0] > recordCount()) return Outcome::NoAnswer;
    m_currentRecord = data[0];
    queueReply(code::ReadRecordHeader, encodeHeader(record(m_currentRecord)));
    return Outcome::Answered;
}

Outcome Simulator::handleRecordBlock(const Bytes& data) {
    if (data.size() < 2 || m_currentRecord < 1 || m_currentRecord > recordCount()) return Outcome::NoAnswer;
    // The block number is a big-endian 16-bit value; an empty encoding gets no reply.
    size_t block = static_cast<size_t>(data[0] << 8 | data[1]);
    Bytes out = encodeBlock(record(m_currentRecord), block);
    if (out.empty()) return Outcome::NoAnswer;
    queueReply(code::ReadRecordBlock, out);
    return Outcome::Answered;
}

void Simulator::startErase() {
    auto alive = m_alive;
    // The id is kept so that the destructor can cancel the timer.
    m_eraseId = Runtime::get().callAfter(m_eraseSeconds, [this, alive]() {
        if (*alive) finishErase();
    });
}

void Simulator::finishErase() {
    m_eraseId = 0;
    clearRecords();
    // Records are cleared first; the reply echoes the clear code as its one data byte.
    queueReply(code::ClearMeterMemory, {code::ClearMeterMemory});
}

// ---- switches ----

void Simulator::setWriteFails(uint8_t c, bool fails) {
    if (fails)
        m_failingWrites.insert(c);
    else
        m_failingWrites.erase(c);
}

void Simulator::addFault(const FaultRule& rule) {
    m_rules.push_back({rule, 0});
}

void Simulator::dropReply(int nth, int c) {
    // nth 0 applies the rule to every matching reply, and kAnyCode matches every code.
    addFault({ReplyFault::Drop, c, nth, 0, {}, 0});
}

void Simulator::duplicateReply(int nth, int c, double gap) {
    addFault({ReplyFault::Duplicate, c, nth, 0, {}, gap});
}

void Simulator::duplicateReplyAfter(int repliesBetween, int nth, int c) {
    // At least one other reply always comes between the original and its copy.
    addFault({ReplyFault::Duplicate, c, nth, 0, {}, 0, std::max(repliesBetween, 1)});
}

void Simulator::splitReplies(size_t chunk, double gap, int c, int nth) {
    addFault({ReplyFault::Split, c, nth, std::max<size_t>(chunk, 1), {}, gap});
}

void Simulator::garbageBeforeReply(Bytes garbage, int nth, int c) {
    addFault({ReplyFault::Garbage, c, nth, 0, std::move(garbage), 0});
}

void Simulator::corruptChecksum(int nth, int c) {
    addFault({ReplyFault::BadChecksum, c, nth, 0, {}, 0});
}

void Simulator::shortenReply(size_t keepDataBytes, int nth, int c) {
    addFault({ReplyFault::Short, c, nth, keepDataBytes, {}, 0});
}

void Simulator::cutReply(size_t keepBytes, int nth, int c) {
    addFault({ReplyFault::CutOff, c, nth, keepBytes, {}, 0});
}

void Simulator::delayReply(double seconds, int nth, int c) {
    addFault({ReplyFault::Late, c, nth, 0, {}, seconds});
}

void Simulator::hangAtReply(int nth, int c) {
    // There is only one hang rule, so a new call replaces the previous one.
    m_hangRule = HangRule{c, nth};
}

void Simulator::wake(std::optional<uint8_t> afterCode) {
    m_hung = false;
    m_sendKeptAfter = afterCode;
    // With a code given, the kept replies wait until a reply with that code goes out; without one,
    // they go at once.
    if (!afterCode) sendKept();
}

bool Simulator::hangsAt(uint8_t c) {
    if (!m_hangRule) return false;
    HangRule& r = *m_hangRule;
    if (r.code != kAnyCode && r.code != c) return false;
    // Only matching replies are counted. The rule fires on the nth one and then removes itself.
    if (++r.seen != r.nth) return false;
    m_hangRule.reset();
    return true;
}

void Simulator::sendKept() {
    // Kept replies go out whole, without fault rules.
    for (SentReply& sent : m_kept) sendWhole(std::move(sent));
    m_kept.clear();
    m_sendKeptAfter.reset();
}

void Simulator::clearFaults() {
    m_rules.clear();
    m_hangRule.reset();
    m_failingWrites.clear();
}

// ---- output ----

void Simulator::sendUnsolicited55(uint8_t writeCode) {
    // Goes through sendReply, so silent mode suppresses it.
    sendReply(code::ResendRequest, {writeCode});
}

void Simulator::sendReply(uint8_t c, const Bytes& data) {
    // Unlike the request handlers, which handle already stops while silent, calls from outside
    // check m_silent here.
    if (!m_silent) queueReply(c, data);
}

void Simulator::sendRaw(const Bytes& bytes) {
    // Skips framing, faults, latency and the outbox, and writes to the sink at once.
    write(bytes);
}

// Rules apply in the order they were added, and every matching rule counts the reply whether or
// not it fires. Effects stack on the first chunk only, while Late shifts all chunks. Drop discards
// everything, including what earlier rules did.
std::vector<Simulator::Chunk> Simulator::applyFaults(const Bytes& frame, uint8_t c, std::string& faultName) {
    std::vector<Chunk> chunks{{0, frame}};
    for (auto& rs : m_rules) {
        const FaultRule& r = rs.rule;
        if (r.code != kAnyCode && r.code != c) continue;
        ++rs.seen;
        if (r.nth != 0 && rs.seen != r.nth) continue;
        Bytes& bytes = chunks.front().bytes;
        switch (r.kind) {
            case ReplyFault::Drop:
                faultName = "drop";
                return {};
            case ReplyFault::BadChecksum:
                bytes.back() ^= 0xFF;
                faultName += "bad-checksum ";
                break;
            case ReplyFault::Short: {
                // Treats the bytes as a whole frame, with 4 bytes before the data and one checksum
                // byte after, then rebuilds it with a valid checksum.
                Bytes data(bytes.begin() + 4, bytes.end() - 1);
                data.resize(std::min(data.size(), r.size));
                bytes = buildReply(c, data);
                faultName += "short ";
                break;
            }
            case ReplyFault::CutOff:
                bytes.resize(std::min(bytes.size(), r.size));
                faultName += "cut-off ";
                break;
            case ReplyFault::Garbage:
                bytes.insert(bytes.begin(), r.garbage.begin(), r.garbage.end());
                faultName += "garbage ";
                break;
            case ReplyFault::Late:
                for (Chunk& ch : chunks) ch.offset += r.gap;
                faultName += "late ";
                break;
            case ReplyFault::Duplicate:
                if (r.after > 0) {
                    // The delayed copy holds the frame as changed by earlier rules; later replies
                    // count it down in sendDueCopies.
                    m_laterCopies.push_back({r.after, SentReply{0, c, bytes, {}, "duplicate"}});
                    break;
                }
                chunks.push_back({r.gap, bytes});
                faultName += "duplicate ";
                break;
            case ReplyFault::Split: {
                std::vector<Chunk> split;
                double offset = 0;
                for (const Chunk& ch : chunks) {
                    // The offset runs across all chunks. For example, a 10-byte frame with size 4
                    // and gap 0.01 gives pieces of 4, 4 and 2 at 0, 0.01 and 0.02, unless a
                    // chunk's own offset is later.
                    for (size_t i = 0; i < ch.bytes.size(); i += r.size, offset += r.gap) {
                        size_t end = std::min(ch.bytes.size(), i + r.size);
                        split.push_back({std::max(offset, ch.offset),
                                         Bytes(ch.bytes.begin() + i, ch.bytes.begin() + end)});
                    }
                }
                chunks = std::move(split);
                faultName += "split ";
                break;
            }
        }
    }
    // The trailing space is trimmed; "drop" never has one.
    if (!faultName.empty() && faultName.back() == ' ') faultName.pop_back();
    return chunks;
}

void Simulator::queueReply(uint8_t c, const Bytes& data) {
    SentReply sent;
    sent.code = c;
    sent.frame = buildReply(c, data);
    // From the reply that triggers the hang onward, every reply, this one included, is kept unsent
    // and unlogged until wake.
    if (hangsAt(c)) m_hung = true;
    if (m_hung) {
        sent.fault = "kept";
        m_kept.push_back(std::move(sent));
        return;
    }
    // Copies that this reply's own faults add land after this index, so they are not counted down
    // now.
    const size_t waitingCopies = m_laterCopies.size();
    std::vector<Chunk> chunks = applyFaults(sent.frame, c, sent.fault);
    dispatch(sent, std::move(chunks));
    m_replies.push_back(std::move(sent));
    sendDueCopies(waitingCopies);
    // The reply whose code wake named goes out first, then the kept ones.
    if (m_sendKeptAfter == c) sendKept();
}

// Only the copies that waited before this reply count it: a copy of the reply itself comes later.
void Simulator::sendDueCopies(size_t waiting) {
    std::vector<SentReply> due;
    // For example, a copy with repliesBefore 2 goes out after the second later reply.
    for (size_t i = 0; i < waiting; ++i)
        if (--m_laterCopies[i].repliesBefore == 0) due.push_back(std::move(m_laterCopies[i].reply));
    std::erase_if(m_laterCopies, [](const LaterCopy& copy) { return copy.repliesBefore <= 0; });
    for (SentReply& copy : due) sendWhole(std::move(copy));
}

void Simulator::sendWhole(SentReply sent) {
    dispatch(sent, {{0, sent.frame}});
    m_replies.push_back(std::move(sent));
}

void Simulator::dispatch(SentReply& sent, std::vector<Chunk> chunks) {
    // The sort is stable, so chunks with equal offsets keep their order and a copy stays after its
    // original.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
    double duration = pace(chunks);
    // Replies never overlap. With latency 0.005, the time now 1.0 and the line free at 1.02, this
    // reply starts at 1.02.
    double start = std::max(timeNow() + m_latency, m_outputFreeAt);
    sent.time = start + (chunks.empty() ? 0 : chunks.front().offset);
    for (const Chunk& ch : chunks) {
        sent.wire.insert(sent.wire.end(), ch.bytes.begin(), ch.bytes.end());
        schedule(start + ch.offset, ch.bytes);
    }
    // The max keeps a shorter reply from pulling the reservation earlier.
    m_outputFreeAt = std::max(m_outputFreeAt, start + duration);
}

double Simulator::pace(std::vector<Chunk>& chunks) const {
    // Without pacing, the duration is the last chunk's offset. With pacing, chunks are cut into
    // 32-byte pieces, each delayed by its transfer time. At 5760 bytes/s, 40 bytes become 32 at 0
    // and 8 at about 0.00556, with a duration of about 0.00694.
    double end = chunks.empty() ? 0 : chunks.back().offset;
    if (m_bytesPerSecond <= 0) return end;
    constexpr size_t kPacedBytes = 32;
    std::vector<Chunk> paced;
    double t = 0;
    for (const Chunk& ch : chunks) {
        t = std::max(t, ch.offset);
        for (size_t i = 0; i < ch.bytes.size(); i += kPacedBytes) {
            size_t n = std::min(kPacedBytes, ch.bytes.size() - i);
            auto first = ch.bytes.begin() + static_cast<std::ptrdiff_t>(i);
            paced.push_back({t, Bytes(first, first + static_cast<std::ptrdiff_t>(n))});
            t += static_cast<double>(n) / m_bytesPerSecond;
        }
    }
    chunks = std::move(paced);
    return t;
}

void Simulator::schedule(double at, Bytes bytes) {
    // flushDue sends from the front and stops at the first piece not yet due, so queue order is
    // send order.
    m_outbox.push_back({at, std::move(bytes)});
    // Only one flush timer is armed at a time.
    if (!m_flushId) armFlush();
}

// Never writes from inside the call that queued the bytes (that may be the program's own write).
void Simulator::armFlush() {
    auto alive = m_alive;
    // Even a piece that is already due goes through a runtime callback.
    double wait = std::max(0.0, m_outbox.front().offset - timeNow());
    m_flushId = Runtime::get().callAfter(wait, [this, alive]() {
        if (*alive) flushDue();
    });
}

void Simulator::flushDue() {
    m_flushId = 0;
    double t = timeNow();
    // The 1 µs tolerance keeps a timer that fires exactly at the due time from being re-armed over
    // rounding.
    while (!m_outbox.empty() && m_outbox.front().offset <= t + 1e-6) {
        Bytes bytes = std::move(m_outbox.front().bytes);
        m_outbox.pop_front();
        write(bytes);
    }
    if (!m_outbox.empty()) armFlush();
}

// ---- log ----

std::vector<LoggedRequest> Simulator::requestsWithCode(uint8_t c) const {
    std::vector<LoggedRequest> out;
    for (const auto& r : m_requests)
        if (r.code == c) out.push_back(r);
    return out;
}

int Simulator::countOf(uint8_t c) const {
    return static_cast<int>(
        std::count_if(m_requests.begin(), m_requests.end(), [c](const auto& r) { return r.code == c; }));
}

void Simulator::clearLog() {
    // Fault counters, records and the state are left untouched.
    m_requests.clear();
    m_replies.clear();
    m_skippedBytes = 0;
}

// listTime stays default, so addRecord lists the record under header.start. deriveSummary fills
// the rest from the points.
StoredRecord makeRecord(const DateTime& start, uint32_t intervalSeconds, std::vector<Point> points) {
    StoredRecord r;
    r.header.start = start;
    r.header.interval = intervalSeconds;
    r.points = std::move(points);
    deriveSummary(r);
    return r;
}

}  // namespace sq::metersim
