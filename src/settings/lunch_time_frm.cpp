/*
 * The lunch-time window has an on/off list and typeable hour and minute lists for the start and
 * the stop, each pair in its own frame, with Set and Exit buttons. nameControls registers the
 * label captions, the frame and button captions, and the items of every list with a TextApplier;
 * Form_Load applies the texts and then maximizes the window. Set copies each list's chosen index,
 * byte by byte, into the kept lunch-time record and sends it with WriteLunchTime.
 */
#include "settings/lunch_time_frm.h"

#include <vector>

#include "link/requests.h"
#include "platform/numbers.h"
#include "platform/vb_error.h"
#include "shared/state.h"

namespace sq {

LunchTimeFrm::LunchTimeFrm()
    : SettingWindow(kName, &flags().LunchTimeFrmOpen, {4215, 4320}, {3735, 3780}),
      LblEn(SSPanel1.widget(), "Enabled"),
      CbxEn(SSPanel1.widget()),
      FrmStart(SSPanel1.widget(), "Start"),
      LblStartHour(FrmStart.widget(), "Hour"),
      LblStartMinute(FrmStart.widget(), "Minute"),
      CbxStartHour(FrmStart.widget(), ComboStyle::Typeable),
      CbxStartMinute(FrmStart.widget(), ComboStyle::Typeable),
      FrmStop(SSPanel1.widget(), "Stop"),
      LblStopHour(FrmStop.widget(), "Hour"),
      LblStopMinute(FrmStop.widget(), "Minute"),
      CbxStopHour(FrmStop.widget(), ComboStyle::Typeable),
      CbxStopMinute(FrmStop.widget(), ComboStyle::Typeable),
      BtnSet(SSPanel1.widget(), "Set"),
      BtnExit(SSPanel1.widget(), "Exit") {
    setCaption("LunchTime");
    LblEn.Move(240, 270, 1320, 300);
    CbxEn.Move(1680, 240, 1815, 315);
    // The Start frame spans 720 to 1860 and the Stop frame starts at 1980, so the two never
    // overlap.
    const std::pair<Frame*, int> frames[] = {{&FrmStart, 720}, {&FrmStop, 1980}};
    for (auto [frame, top] : frames) frame->Move(240, top, 3255, 1140);
    Label* labels[] = {&LblStartHour, &LblStartMinute, &LblStopHour, &LblStopMinute};
    ComboList* lists[] = {&CbxStartHour, &CbxStartMinute, &CbxStopHour, &CbxStopMinute};
    // Even indices are hours (top 330) and odd ones are minutes (top 720), measured inside their
    // frame. For example, i = 3 is CbxStopMinute at 720 in FrmStop. labels and lists must keep the
    // same order.
    for (int i = 0; i < 4; ++i) {
        const int top = i % 2 == 0 ? 330 : 720;
        labels[i]->Move(240, top + 30, 1320, 300);
        ComboList& list = *lists[i];
        list.Move(1440, top, 1335, 315);
        // Typing leaves the list without a chosen item, as a classic drop-down combo does.
        list.onChange = [&list] { list.setListIndex(-1); };
    }
    BtnSet.Move(480, 3270, 1215, 375);
    BtnExit.Move(2040, 3270, 1215, 375);
    BtnSet.onClick = [this] { BtnSet_Click(); };
    BtnExit.onClick = [this] { Unload(); };
}

// The lists' items, CbxEn's OFF/ON included, arrive here through applier.items and refillList. No
// other code in this window adds them.
void LunchTimeFrm::nameControls(TextApplier& applier) {
    const std::pair<const char*, Label*> labels[] = {{"LblEn", &LblEn},
                                                     {"LblStartHour", &LblStartHour},
                                                     {"LblStartMinute", &LblStartMinute},
                                                     {"LblStopHour", &LblStopHour},
                                                     {"LblStopMinute", &LblStopMinute}};
    for (const auto& entry : labels)
        applier.caption(entry.first, [label = entry.second](const std::string& t) { label->setCaption(t); });
    const std::pair<const char*, ComboList*> lists[] = {{"CbxEn", &CbxEn},
                                                        {"CbxStartHour", &CbxStartHour},
                                                        {"CbxStartMinute", &CbxStartMinute},
                                                        {"CbxStopHour", &CbxStopHour},
                                                        {"CbxStopMinute", &CbxStopMinute}};
    for (const auto& entry : lists)
        applier.items(entry.first, [list = entry.second](const std::vector<std::string>& items) {
            refillList(*list, items);
        });
    applier.caption("FrmStart", [this](const std::string& t) { FrmStart.setCaption(t); })
        .caption("FrmStop", [this](const std::string& t) { FrmStop.setCaption(t); })
        .caption("BtnSet", [this](const std::string& t) { BtnSet.setCaption(t); })
        .caption("BtnExit", [this](const std::string& t) { BtnExit.setCaption(t); });
}

// Texts come first, so the lists hold their items before use. An error from maximizing is caught
// and ignored, and the load goes on.
void LunchTimeFrm::Form_Load() {
    applyTexts();
    try {
        setWindowState(WindowState::Maximized);
    } catch (const VbError&) {
    }
}

// Byte by byte into the kept record; a list without a chosen item ends the Set there, quietly, with
// nothing sent and the bytes before it kept.
void LunchTimeFrm::BtnSet_Click() {
    KeptSetting<LunchTime>& kept = keptSettings().lunchTime;
    LunchTime& lunch = kept.record;
    runSetSteps(SetErrorPolicy::ResumeQuietly, {[&] {
                                                    // Each field stores the list's ListIndex, so an
                                                    // hour's value is its position in the list.
                                                    lunch.En = toByte(CbxEn.ListIndex());
                                                    lunch.StartHour = toByte(CbxStartHour.ListIndex());
                                                    lunch.StartMinute = toByte(CbxStartMinute.ListIndex());
                                                    // The spare bytes are set to 0 on every Set, so the
                                                    // record sent holds zeros there.
                                                    lunch.Spare1 = 0;
                                                    lunch.StopHour = toByte(CbxStopHour.ListIndex());
                                                    lunch.StopMinute = toByte(CbxStopMinute.ListIndex());
                                                    lunch.Spare2 = 0;
                                                    // This is reached only after all six lists have
                                                    // given their index. The write that follows is a
                                                    // separate step.
                                                    kept.filledBySet = true;
                                                },
                                                [&] { WriteLunchTime(lunch); }});
}

}  // namespace sq
