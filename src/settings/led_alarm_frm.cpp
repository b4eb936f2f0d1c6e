/*
 * The LED alarm window has an on/off list and, for each alarm row, a lower and an upper limit box.
 * The constructor lays out the rows and creates the limit boxes in row order, and Form_Load fills
 * the on/off list from the language texts. Set checks every limit against 70 to 140. It then
 * copies the list index and the limits into the kept alarm-limit record and sends that record with
 * WriteLedAlarm.
 */
#include "settings/led_alarm_frm.h"

#include <array>
#include <tuple>

#include "link/requests.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/vb_error.h"
#include "shared/state.h"

namespace sq {

namespace {

using T = LanguageTexts;

// Member pointers into LanguageTexts, in the same row order as rowLabels in the constructor.
// alarmname reads the text at call time, so a row's name follows the current language.
const std::array<std::string T::*, LEDAlarmFrm::kRows> kQuantities = {
    &T::TxtLAS,  &T::TxtLAEQ, &T::TxtLCPK,  &T::TxtLZPK,  &T::TxtLAVG,   &T::TxtTWA,
    &T::TxtPTWA, &T::TxtLEPd, &T::TxtPLEPd, &T::TxtLEX8H, &T::TxtPLEX8H,
};

// Rows start at kFirstRowTop and step by kRowStep: row i = 2 has its boxes at top 1200 + 2 * 420 =
// 2040. Its label sits 30 lower, at 2070.
constexpr int kLabelLeft = 360;
constexpr int kLowerLeft = 2040;
constexpr int kUpperLeft = 3600;
constexpr int kBoxWidth = 1335;
constexpr int kFirstRowTop = 1200;
constexpr int kRowStep = 420;

// Both ends count: 70 and 140 pass, while 69.5 and 140.5 fail.
bool inRange(double limit) {
    return limit >= 70 && limit <= 140;
}

}  // namespace

LEDAlarmFrm::LEDAlarmFrm()
    : ReplyFilledWindow(kName, &flags().LEDAlarmFrmOpen, {6135, 7290}, {5670, 6405}),
      EnabledLbl(SSPanel1.widget(), "Enabled"),
      EnabledCbx(SSPanel1.widget()),
      LowerLimitLbl(SSPanel1.widget(), "Lower Limit"),
      UpperLimitLbl(SSPanel1.widget(), "Upper Limit"),
      LasLbl(SSPanel1.widget(), "LAS"),
      LaeqLb(SSPanel1.widget(), "LAEQ"),
      LcpkLb(SSPanel1.widget(), "LCPK"),
      LzpkLb(SSPanel1.widget(), "LZPK"),
      LavgLbl(SSPanel1.widget(), "LAVG"),
      TwaLbl(SSPanel1.widget(), "TWA"),
      PtwaLbl(SSPanel1.widget(), "PTWA"),
      LepdLbl(SSPanel1.widget(), "LEPd"),
      PLepdLbl(SSPanel1.widget(), "PLEPd"),
      Lex8hLbl(SSPanel1.widget(), "LEX8H"),
      Plex8hLbl(SSPanel1.widget(), "PLEX8H"),
      LEDAlarmBtn(SSPanel1.widget(), "Set"),
      ExitBtn(SSPanel1.widget(), "Exit") {
    EnabledLbl.Move(kLabelLeft, 270, 1500, 300);
    EnabledCbx.Move(kLowerLeft, 240, kBoxWidth, 315);
    LowerLimitLbl.Move(kLowerLeft, 840, kBoxWidth, 300);
    UpperLimitLbl.Move(kUpperLeft, 840, kBoxWidth, 300);
    Label* rowLabels[kRows] = {&LasLbl,  &LaeqLb,  &LcpkLb,   &LzpkLb,   &LavgLbl,  &TwaLbl,
                               &PtwaLbl, &LepdLbl, &PLepdLbl, &Lex8hLbl, &Plex8hLbl};
    for (int i = 0; i < kRows; ++i) {
        const int top = kFirstRowTop + kRowStep * i;
        rowLabels[i]->Move(kLabelLeft, top + 30, 1500, 300);
        // Each row adds one lower box (starting at "80") and one upper box (starting at "120"), so
        // LowerTxt(i) and UpperTxt(i) are row i's boxes. A maximum length of 3 fits "140".
        for (auto [boxes, left, text] :
             {std::tuple{&LowerTxt, kLowerLeft, "80"}, std::tuple{&UpperTxt, kUpperLeft, "120"}}) {
            TextBox& box = boxes->add(SSPanel1.widget(), text);
            box.Move(left, top, kBoxWidth, 315);
            box.setMaxLength(3);
            makeNumberBox(box);
        }
    }
    LEDAlarmBtn.Move(kLowerLeft, 5880, kBoxWidth, 375);
    ExitBtn.Move(kUpperLeft, 5880, kBoxWidth, 375);
    // Exit unloads the window without sending anything.
    LEDAlarmBtn.onClick = [this] { LEDAlarmBtn_Click(); };
    ExitBtn.onClick = [this] { Unload(); };
}

// Registers only the labels, each under its control name as spelled (such as "LaeqLb"), so a
// TextApplier can set their captions.
void LEDAlarmFrm::nameControls(TextApplier& applier) {
    const std::pair<const char*, Label*> labels[] = {
        {"EnabledLbl", &EnabledLbl},
        {"LowerLimitLbl", &LowerLimitLbl},
        {"UpperLimitLbl", &UpperLimitLbl},
        {"LasLbl", &LasLbl},
        {"LaeqLb", &LaeqLb},
        {"LcpkLb", &LcpkLb},
        {"LzpkLb", &LzpkLb},
        {"LavgLbl", &LavgLbl},
        {"TwaLbl", &TwaLbl},
        {"PtwaLbl", &PtwaLbl},
        {"LepdLbl", &LepdLbl},
        {"PLepdLbl", &PLepdLbl},
        {"Lex8hLbl", &Lex8hLbl},
        {"Plex8hLbl", &Plex8hLbl},
    };
    for (const auto& entry : labels)
        applier.caption(entry.first, [label = entry.second](const std::string& t) { label->setCaption(t); });
}

// Clearing first keeps a second load from adding the items twice. Index 0 is OFF and index 1 is
// ON, which is the index Set stores in Enabled.
void LEDAlarmFrm::Form_Load() {
    loadFrame();
    EnabledCbx.Clear();
    EnabledCbx.AddItem(texts().TxtOFF);
    EnabledCbx.AddItem(texts().TxtON);
}

// An index outside the rows gives an empty name rather than reading past kQuantities.
std::string LEDAlarmFrm::alarmname(int index) const {
    if (index < 0 || index >= kRows) return {};
    return texts().*kQuantities[static_cast<size_t>(index)];
}

// Row by row, lower before upper; the first box out of range shows its message.
bool LEDAlarmFrm::limitsInRange() const {
    for (int i = 0; i < kRows; ++i) {
        if (!inRange(leadingNumber(LowerTxt(i).Text()))) {
            msgBox(alarmname(i) + texts().TxtLowerLimitRange, MsgButtons::OK, MsgIcon::Critical);
            return false;
        }
        if (!inRange(leadingNumber(UpperTxt(i).Text()))) {
            msgBox(alarmname(i) + texts().TxtUpperLimitRange, MsgButtons::OK, MsgIcon::Critical);
            return false;
        }
    }
    return true;
}

// The refusals and the range check all come before the kept record is touched, so an out-of-range
// box leaves the record and the device unchanged. The steps then run in order: Enabled, every
// row's lower and upper limit, the filledBySet mark, and last the write. A value that passed
// inRange lies within 70 to 140, which fits toInt16.
void LEDAlarmFrm::LEDAlarmBtn_Click() {
    if (refuseWhileErasing()) return;
    if (refuseUntilFilledByReply()) return;
    if (!limitsInRange()) return;
    KeptSetting<AlarmLimits>& kept = keptSettings().alarmLimits;
    AlarmLimits& limits = kept.record;
    runSetSteps(
        SetErrorPolicy::PassOver,
        {[&] { limits.Enabled = toByte(EnabledCbx.ListIndex()); },
         [&] {
             for (int i = 0; i < kRows; ++i) {
                 skipOnError([&] { limits.LowerLimit[i] = toInt16(leadingNumber(LowerTxt(i).Text())); });
                 skipOnError([&] { limits.UpperLimit[i] = toInt16(leadingNumber(UpperTxt(i).Text())); });
             }
             kept.filledBySet = true;
         },
         [&] { WriteLedAlarm(limits); }});
}

}  // namespace sq
