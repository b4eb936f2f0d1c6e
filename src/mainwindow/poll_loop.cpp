/*
 * Drives the main window's three timers through PollHost, with the counters and flags they share
 * kept in shared(). Timer1 refreshes the status bar, polls the meter clock and the model, lists an
 * instrument once its model has been seen on several ticks in a row, and resends a stalled
 * record-block request. Timer2 sends a fresh identify request whenever five of its ticks pass with
 * no reply frame. Timer3 pumps bytes in, counts reply-wait ticks for a timer upload or a memory
 * listing, tracks the link state and hands each parsed frame on. Its frames reset Timer2's count,
 * and its traffic reaches Timer1 through m_bytesSinceTimer1.
 */
#include "mainwindow/poll_loop.h"

#include "decoder/erase_watch.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/vb_error.h"
#include "shared/download_state.h"
#include "shared/state.h"
#include "texts/language_texts.h"

namespace sq {

// A zero result tells timer1ListInstrument not to list the model at all.
int PollLoop::modelImage(const std::string& model) {
    if (model == "QVX 410") return 1;
    if (model == "RAV 820") return 2;
    if (model == "VOK-LSR20") return 4;
    if (model == "KM-300") return 3;
    return 0;
}

void PollLoop::Timer1_Timer() {
    SharedState& s = shared();
    skipOnError([&] { m_host.setStatusPanel(4, m_host.pcDateTime("yyyy / mm / dd   hh:nn:ss")); });
    skipOnError([&] { m_host.setStatusPanel(1, s.DeviceModel); });
    skipOnError([&] { m_host.setStatusPanel(3, "COM  " + std::to_string(m_host.currentPortNumber())); });
    if (s.flags.RTCFrmOpen == kTrue) {
        skipOnError([&] { m_host.setPcTimeText(m_host.pcDateTime("yyyy/mm/dd hh:nn:ss")); });
        // Asked again only once the last answer has been taken: while the receive pump is held (by a
        // message box of the decoder) the answers would pile up, and every later reply, the memory
        // list's included, would wait behind them.
        if (!unreadBytes()) skipOnError([&] { m_host.send(PollRequest::ReadMeterClock); });
    }
    // The channel's PortOpen record is refreshed from the port itself before it is read back. If
    // either call raises, open stays false and nothing below runs.
    skipOnError([&] { m_host.setChannelPortOpen(m_host.portIsOpen()); });
    bool open = false;
    skipOnError([&] { open = m_host.channelPortOpen(); });
    if (open) {
        // A channel opened after another instrument was identified is asked for its own model.
        if (!modelKnownHere()) skipOnError([&] { m_host.send(PollRequest::ReadDeviceModel); });
        skipOnError([&] {
            // Testing deviceButtonsEnabled first keeps the buttons from being enabled again on
            // every tick once a model is known.
            if (!m_host.deviceButtonsEnabled() && !s.DeviceModel.empty()) m_host.enableDeviceButtons();
        });
        skipOnError([&] { timer1ListInstrument(); });
        // Updated only after the listing step, so that timer1ListInstrument compares against the
        // model seen on the previous open tick.
        LastSeenModel = s.DeviceModel;
    }
    skipOnError([&] { timer1BlockRepeat(); });
}

bool PollLoop::modelKnownHere() {
    // A raising channel lookup leaves -1, which never equals ModelChannel, so the model then
    // counts as unknown here.
    if (shared().DeviceModel.empty()) return false;
    int channel = -1;
    skipOnError([&] { channel = m_host.currentChannelIndex(); });
    return channel == ModelChannel;
}

void PollLoop::timer1ListInstrument() {
    const SharedState& s = shared();
    if (m_host.channelListed()) {
        ModelRepeatCount = 0;
        return;
    }
    if (!modelKnownHere()) {
        ModelRepeatCount = 0;
        return;
    }
    // Trace: LastSeenModel is empty and the model is "RAV 820" on four ticks in a row. The count
    // goes 0, 1, 2, 3, so the fourth tick lists it.
    ModelRepeatCount = s.DeviceModel == LastSeenModel ? ModelRepeatCount + 1 : 0;
    if (ModelRepeatCount <= 2) return;
    const int image = modelImage(s.DeviceModel);
    if (image == 0) return;
    m_host.addInstrument(s.DeviceModel + ":" + std::to_string(m_host.currentPortNumber()), image);
    // Once the channel is marked, later ticks return at the first test and keep the count at zero.
    m_host.setChannelListed();
}

bool PollLoop::unreadBytes() {
    bool bytes = false;
    // If either host call raises, the result is no bytes.
    skipOnError([&] { bytes = !m_host.receiveBufferEmpty() || m_host.bytesWaitingAtPort(); });
    return bytes;
}

// An outstanding block request goes out again after two quiet ticks: a tick that saw bytes on the
// current channel, or the request itself, starts the count again.
void PollLoop::timer1BlockRepeat() {
    SharedState& s = shared();
    // Bytes that Timer3 has already drained since the last tick are no longer visible to
    // unreadBytes; the flag still counts them.
    const bool bytes = m_bytesSinceTimer1 || unreadBytes();
    m_bytesSinceTimer1 = false;
    if (s.flags.RecordRequestPending != kTrue) {
        s.BlockWaitTicks = 0;
    } else if (bytes) {
        s.BlockWaitTicks = 0;
    } else if (s.BlockWaitTicks >= 2) {
        s.BlockWaitTicks = 0;
        downloadState().repeatsOfBlock += 1;
        m_host.send(PollRequest::ReadRecordBlock, s.BlockIndex);
    } else {
        s.BlockWaitTicks += 1;
    }
}

void PollLoop::Timer2_Timer() {
    try {
        // timer3Frame zeroes SilenceSeconds on every frame. Without frames the values run 1, 2, 3,
        // 4, 5, so a request goes out every fifth tick. Clearing SendSuspended releases writes
        // that were held back.
        if (SilenceSeconds == 5) {
            SilenceSeconds = 0;
            shared().SendSuspended = kFalse;
            m_host.send(PollRequest::ReadDeviceModel);
        }
        SilenceSeconds = static_cast<int16_t>(SilenceSeconds + 1);
    } catch (const VbError&) {
    }
    // Runs on every tick, whether or not the block above raised.
    EnablePollTimers();
}

void PollLoop::Timer3_Timer() {
    try {
        timer3Tick();
    } catch (const VbError&) {
        // paceTimer3 runs after both a normal tick and a raised one.
        EnablePollTimers();
    }
    paceTimer3();
}

void PollLoop::timer3Tick() {
    // Supervision runs before the port test, so the timeouts of an upload or a listing keep
    // counting even while the channel's port is closed.
    m_host.readChannel();
    timer3Supervise();
    if (!m_host.channelPortOpen()) return;
    timer3LinkState();
    m_host.delay(0.1);
    auto frame = m_host.parseReplyFrame();
    if (frame) timer3Frame(*frame);
}

bool PollLoop::Timer3Idle() {
    const OpenFlags& f = flags();
    // These two states count their ticks in timer3Supervise, so Timer3 keeps its fast tick while
    // they last. If anyPortOpen raises, open stays true and Timer3 is not idle.
    if (f.TimerSetPending == kTrue || f.ListingMemory == kTrue) return false;
    bool open = true;
    skipOnError([&] { open = m_host.anyPortOpen(); });
    return !open;
}

void PollLoop::paceTimer3() {
    m_host.setTimer3Idle(Timer3Idle());
}

void PollLoop::timer3Supervise() {
    SharedState& s = shared();
    OpenFlags& f = s.flags;
    if (f.TimerSetPending == kTrue) {
        s.ReplyWaitTicks += 1;
        if (s.ReplyWaitTicks >= 300) {
            msgBox(texts().TxtSetTimerTimeOut, MsgButtons::OK, MsgIcon::Critical);
            s.ReplyWaitTicks = 0;
            f.TimerSetPending = kFalse;
            // The upload is over: later writes must not stay held back until the silence watchdog,
            // which does not run while polling is paused.
            s.SendSuspended = kFalse;
        }
    } else if (f.ListingMemory == kTrue) {
        // startMemoryListing zeroes the count. Trace: on counts 0, 10, …, 100 (eleven checks) the
        // next entry is asked for, unless the panel has been hidden, which ends the listing. After
        // count 200 the listing times out.
        if (s.ReplyWaitTicks % 10 == 0 && s.ReplyWaitTicks <= 100) {
            if (f.MemoryPanelVisible != kTrue) {
                f.ListingMemory = kFalse;
                EnablePollTimers();
            } else {
                m_host.send(PollRequest::ReadMemoryInfoNext);
            }
        } else if (s.ReplyWaitTicks > 200) {
            s.ReplyWaitTicks = 0;
            msgBox(texts().TxtGetMemoryInfoTimeOut, MsgButtons::OK, MsgIcon::Critical);
            f.ListingMemory = kFalse;
            EnablePollTimers();
        }
        s.ReplyWaitTicks += 1;
    }
}

void PollLoop::timer3LinkState() {
    SharedState& s = shared();
    if (m_host.receiveBufferEmpty()) {
        // The cap keeps the int16_t from wrapping. The 101st empty tick in a row marks the link
        // disconnected.
        if (s.IdleTicks <= 100) s.IdleTicks = static_cast<int16_t>(s.IdleTicks + 1);
        if (s.IdleTicks > 100) s.flags.Disconnected = kTrue;
    } else {
        m_bytesSinceTimer1 = true;
        s.IdleTicks = 0;
        s.flags.Disconnected = kFalse;
    }
    if (s.flags.Disconnected != kTrue) {
        m_host.setStatusPanel(2, texts().TxtConnection);
    } else if (s.flags.MemoryErasing == kTrue) {
        m_host.setStatusPanel(2, texts().TxtErasing);
    } else {
        m_host.setStatusPanel(2, texts().TxtDisconnection);
        // Restarts polling after a disconnect, so that identify requests can find the instrument
        // again.
        if (!m_host.timer1Enabled()) EnablePollTimers();
    }
}

void PollLoop::timer3Frame(const ReplyFrame& frame) {
    SharedState& s = shared();
    // Every frame goes to the erase watch first, whatever its command.
    checkEraseWatch(frame);
    if (frame.Command == 0x00) {
        // A command 0x00 frame carries the model text, which is converted from Latin-1. An empty
        // model counts as a change every time it arrives.
        s.DeviceModel = latin1ToUtf8(std::string(frame.Data.begin(), frame.Data.end()));
        if (s.DeviceModel != s.PrevDeviceModel || s.DeviceModel.empty()) s.DeviceModelChanged = kTrue;
        ModelChannel = frame.Channel;
        s.PrevDeviceModel = s.DeviceModel;
    }
    if (s.DeviceModelChanged == kTrue) {
        s.DeviceModelChanged = kFalse;
        m_host.rebuildDeviceTree();
    }
    // Any frame at all counts as a reply for Timer2's silence watchdog.
    SilenceSeconds = 0;
    const ClockRecord& cal = s.CalibrationDateTime;
    // An all-zero calibration date counts as not yet read. Each frame then asks for it again until
    // the answer fills it in.
    if (cal.Year == 0 && cal.Month == 0 && cal.Day == 0) {
        m_host.delay(0.1);
        m_host.send(PollRequest::ReadCalibrationDate);
    }
    if (s.CalibrationLevelText == "----") {
        m_host.delay(0.1);
        m_host.send(PollRequest::ReadCalibrationLevel);
    }
    // Frames are decoded only while the model is one that IsSupportedModel accepts.
    if (IsSupportedModel(s.DeviceModel) == 1) {
        m_host.delay(0.1);
        m_host.decode(frame);
    }
}

void PollLoop::checkEraseWatch(const ReplyFrame& frame) {
    OpenFlags& f = flags();
    // noteReply alone decides whether the erase has failed. If it has, the erasing state ends
    // before the message is shown.
    if (!eraseWatch().noteReply(frame.Command, m_host.now(), f.MemoryErasing == kTrue)) return;
    f.MemoryErasing = kFalse;
    msgBox(texts().TxtSetFail, MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace sq
