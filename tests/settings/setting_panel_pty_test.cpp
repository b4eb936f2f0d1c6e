// The settings panel against the simulator on a pseudo-terminal, in real time: one contrast read and
// write, and one three-frame timer upload, through the real serial path.
#include <gtest/gtest.h>

#include "link/requests.h"
#include "mainwindow/panel.h"
#include "mainwindow/pty_program_fixture.h"
#include "settings/one_set_form.h"
#include "settings/setting410_panel_frm.h"
#include "settings/timer_frm.h"

using namespace sq;

namespace {

constexpr int kCom = 202;

class SettingPanelPtyTest : public sqtest::PtyProgramTest {
protected:
    SettingPanelPtyTest() : PtyProgramTest(kCom) {}
};

TEST_F(SettingPanelPtyTest, contrastReadAndWrittenThroughThePanel) {
    // The simulator holds contrast 20 at start; the read must show "5" in the combo box.
    sim.state().contrast = 20;
    Panel& panel = startProgram();
    panel.Show();
    ASSERT_TRUE(waitFor([&] { return panel.ControlListView.itemCount() == 1; }));
    panel.Toolbar1.click("SettingPanel");
    form<Setting410PanelFrm>().LcdContrastBtn.click();
    OneSetForm& f = form<OneSetForm>();
    // A list index of 0 or more means the read has filled the box.
    ASSERT_TRUE(waitFor([&] { return f.SetCbx.ListIndex() >= 0; }));
    EXPECT_EQ(f.SetCbx.Text(), "5");

    // Choosing index 6 and clicking Set must leave the simulator holding 28.
    f.SetCbx.choose(6);
    f.SetBtn.click();
    // The first recorded dialog is the result message, so the wait ends once the write has
    // finished.
    ASSERT_TRUE(waitFor([&] { return !dialogs->records.empty(); }));
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Set OK !!!"}));
    EXPECT_EQ(sim.state().contrast, 28);
    // Exactly one contrast write must be sent, and its raw frame is compared byte for byte.
    const auto writes = sim.requestsWithCode(CmdWriteLcdContrast);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].raw, (metersim::Bytes{0x02, 0x00, 0x02, 0x81, 0x1C, 0x9F}));
    EXPECT_TRUE(panel.Timer1.enabled());
}

TEST_F(SettingPanelPtyTest, timerTableUploadedInThreeFramesThroughThePanel) {
    Panel& panel = startProgram();
    panel.Show();
    ASSERT_TRUE(waitFor([&] { return panel.ControlListView.itemCount() == 1; }));
    panel.Toolbar1.click("SettingPanel");
    form<Setting410PanelFrm>().TimersBtn.click();
    TimerFrm& f = form<TimerFrm>();
    ASSERT_TRUE(waitFor([&] { return f.TimerManuallyCbx.ListIndex() >= 0; }));
    // Selects the kPc mode, which the check below expects in table[0].
    f.TimerManuallyCbx.choose(TimerFrm::kPc);
    // Rows 2 and 14 are each enabled, with start hour 9 and stop minute 15.
    for (int j : {2, 14}) {
        f.PcEnCkx(j).click();
        f.PcStartHour(j).setText("9");
        f.PcStopMinute(j).setText("15");
    }
    f.TimerBtn.click();
    ASSERT_TRUE(waitFor([&] { return !dialogs->records.empty(); }));
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Set OK !!!"}));
    // The table must go out as exactly one request of each of the three codes.
    for (uint8_t code : {CmdWriteTimerSettings1, CmdWriteTimerSettings2, CmdWriteTimerSettings3})
        EXPECT_EQ(sim.requestsWithCode(code).size(), 1u) << int(code);
    const auto& table = sim.state().timerTable;
    EXPECT_EQ(table[0], TimerFrm::kPc);
    for (size_t j : {2u, 14u}) {
        // Each row takes seven bytes: for j = 2 the checked bytes are 32, 37 and 38, and for j =
        // 14 they are 116, 121 and 122.
        EXPECT_EQ(table[18 + 7 * j], 9);
        EXPECT_EQ(table[23 + 7 * j], 15);
        EXPECT_EQ(table[24 + 7 * j], 1);
    }
    // After the upload, no timer set stays pending and sending is no longer suspended.
    EXPECT_EQ(flags().TimerSetPending, kFalse);
    EXPECT_EQ(shared().SendSuspended, kFalse);
}

}  // namespace
