// The language window (choosing, storing and loading a language, and when the texts change) and
// the help window.
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "mainwindow/help_frm.h"
#include "mainwindow/language_frm.h"
#include "mainwindow/panel_fixture.h"
#include "platform/text_file.h"
#include "settings/clear_memory_frm.h"
#include "settings/window_rules.h"
#include "support/pixels.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_window.h"
#include "support/write_switches.h"
#include "texts/language_files.h"

using namespace sq;
using sqtest::PanelTest;
using Lines = std::vector<std::string>;

namespace {

// The expected panel heights are built from these constants: 2 * 855 + 300 = 2010 where the
// buttons are few, and 1.5 * 495 * 3 = 2227.5 for three language buttons.
constexpr int kSet = 855;      // the Set button's height
constexpr int kOption = 495;   // a language button's height
constexpr double kPixel = 15;  // sizes read back are whole pixels

class LanguageTest : public PanelTest {
protected:
    // The list file's bytes are saved before any test writes the file. The language state is reset
    // so that a choice made in an earlier test does not carry over.
    void SetUp() override {
        PanelTest::SetUp();
        m_savedList = readFileBytes(languageListPath());
        languageState() = LanguageState{};
    }

    // The write fault is dropped first so that restoring the saved list can succeed. After that,
    // the language files the test made are removed, and the designed texts are loaded again for
    // later tests.
    void TearDown() override {
        m_unwritable.reset();
        PanelTest::TearDown();
        std::error_code ignored;
        for (const std::string& path : m_created) std::filesystem::remove_all(path, ignored);
        if (m_savedList) writeFileAtomic(languageListPath(), *m_savedList);
        languageState() = LanguageState{};
        LoadDefaultTexts();
    }

    void writeList(const Lines& lines) { ASSERT_TRUE(writeTextLines(languageListPath(), lines)); }

    // A language whose texts carry its name: "<name> open" for the first tool tip, and so on.
    void writeLanguage(const std::string& name) {
        // The path is recorded before the write, so TearDown removes the file even if writing it
        // fails partway.
        const std::string path = languageFilePathFor(name);
        m_created.push_back(path);
        // Each line pairs a designed text with its replacement across a backslash. A first tool
        // tip of "Alpha open" therefore shows that Alpha's file was loaded, and "Open File..."
        // shows that no file was.
        ASSERT_TRUE(writeTextLines(path, {"Open File...\\" + name + " open", "Help\\" + name + " help",
                                          "Memory\\" + name + " memory", "Clear Memory\\" + name + " clear",
                                          "Set\\" + name + " set"}));
    }

    // The next write of the list fails: its temporary file cannot be created.
    void makeListUnwritable() {
        // The fault lasts until TearDown resets m_unwritable, so every later list write in the
        // same test fails too.
        m_unwritable.emplace();
        (*m_unwritable)->createFault = ENOSPC;
    }

    // Twenty tree nodes mean the instrument has been identified and the tree built. Clearing the
    // dialogs afterwards leaves only the boxes the test itself causes.
    Panel& startIdentified() {
        Panel& p = start();
        EXPECT_TRUE(waitFor([&] { return p.TreeView1.nodeCount() == 20; }, 5));
        dialogs->clear();
        return p;
    }

    LanguageFrm& openLanguageWindow(Panel& p) {
        p.Toolbar1.click("Language");
        return form<LanguageFrm>();
    }

    // Ends the run as closing the program would, with a fresh instrument on COM1 for the next start.
    void stopProgram() {
        // The windows, poll timers, simulator, port and program state are all torn down. Then a
        // new simulator is plugged in at COM1 and the modal hook is set again, so the next start()
        // finds an instrument as a fresh run would.
        windows().reset();
        registerPollTimers(nullptr, nullptr);
        sim.reset();
        PortAPI().reset();
        resetProgramState();
        languageState() = LanguageState{};
        sim = std::make_unique<metersim::Simulator>();
        sim->plugIn(1);
        windows().setModalHook([this](Window& w) { answerModal(w); });
    }

    [[nodiscard]] std::optional<Lines> list() const { return readTextLines(languageListPath()); }

    static Lines captions(LanguageFrm& w) {
        Lines out;
        for (int i = 0; i < w.Language.count(); ++i) out.push_back(w.Language[i].Caption());
        return out;
    }

private:
    std::optional<std::string> m_savedList;
    Lines m_created;
    std::optional<sqtest::ScopedWriteSwitches> m_unwritable;
};

// Both values are negative, so they can never clash with a button index in LanguageCase::press.
constexpr int kExit = -2;  // press Exit
constexpr int kAsIs = -1;  // press Set with the selection the load made

struct LanguageCase {
    const char* what;
    Lines list;
    Lines buttons;  // captions in order
    int selected;   // -1: none
    double panelHeight;
    int press;                   // a button to select before Set, or kAsIs, or kExit
    std::optional<Lines> after;  // the list file afterwards; nullopt: untouched
    const char* toolTip;         // the first tool tip afterwards
    bool failWrite = false;
};

TEST_F(LanguageTest, languageWindowShowsStoresAndLoadsTheChoice) {
    // Take the "selected number without a button" case: "Language\5\old" selects 5, but the only
    // button is Alpha, so nothing is selected. Pressing Set as is writes back "Language\5" and
    // drops the third field.
    const LanguageCase cases[] = {
        {"two languages, the second selected; Set on the first",
         {"Language\\2", "1\\Alpha", "2\\Beta"},
         {"Alpha", "Beta"},
         1,
         2 * kSet + 300,
         0,
         Lines{"Language\\1", "1\\Alpha", "2\\Beta"},
         "Alpha open"},
        {"three languages; Exit",
         {"Language\\1", "1\\Alpha", "2\\Beta", "3\\Gamma", ""},
         {"Alpha", "Beta", "Gamma"},
         0,
         1.5 * kOption * 3,
         kExit,
         std::nullopt,
         "Alpha open"},
        {"no language lines: only the designed button",
         {"Language\\1"},
         {"English"},
         -1,
         2 * kSet + 300,
         kAsIs,
         Lines{"Language\\1"},
         "Open File..."},
        {"a selected number without a button: none selected, field 2 written back",
         {"Language\\5\\old", "5\\Alpha"},
         {"Alpha"},
         -1,
         2 * kSet + 300,
         kAsIs,
         Lines{"Language\\5", "5\\Alpha"},
         "Alpha open"},
        {"an empty selection line: nothing stored",
         {"", "1\\Alpha", "2\\Beta"},
         {"Alpha", "Beta"},
         0,
         2 * kSet + 300,
         1,
         std::nullopt,
         "Open File..."},
        {"a selection line without a backslash: nothing stored",
         {"Language", "1\\Alpha"},
         {"English"},
         -1,
         2 * kSet + 300,
         0,
         std::nullopt,
         "Open File..."},
        {"a language without its file: the choice is stored, the texts stay",
         {"Language\\1", "1\\Alpha", "2\\Nowhere"},
         {"Alpha", "Nowhere"},
         0,
         2 * kSet + 300,
         1,
         Lines{"Language\\2", "1\\Alpha", "2\\Nowhere"},
         "Alpha open"},
        {"a write that fails: nothing stored, nothing loaded",
         {"Language\\2", "1\\Alpha", "2\\Beta"},
         {"Alpha", "Beta"},
         1,
         2 * kSet + 300,
         0,
         std::nullopt,
         "Beta open",
         true},
    };
    // The three language files are written once. The list file is rewritten for each case, and
    // each case starts the program anew because stopProgram ends every pass.
    writeLanguage("Alpha");
    writeLanguage("Beta");
    writeLanguage("Gamma");
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.list);
        Panel& p = startIdentified();
        LanguageFrm& w = openLanguageWindow(p);
        EXPECT_EQ(flags().LanguageFrmOpen, kTrue);
        EXPECT_EQ(captions(w), c.buttons);
        EXPECT_EQ(w.Language.selected(), c.selected);
        EXPECT_NEAR(w.SSPanel1.Height(), c.panelHeight, kPixel);
        // Index 0 is the reference here. Each later button shares its Left and stands at 120 + 1.5
        // * i * 495, so the third button (i = 2) is at 1605.
        for (int i = 1; i < w.Language.count(); ++i) {
            EXPECT_EQ(w.Language[i].Left(), w.Language[0].Left());
            EXPECT_NEAR(w.Language[i].Top(), 120 + 1.5 * i * kOption, kPixel);
            EXPECT_TRUE(w.Language[i].Visible());
        }
        // The list is read before the fault is set and before any press, so a case whose `after`
        // is nullopt checks that the file did not change.
        const Lines before = list().value();
        // The fault is set only after the window has loaded the list, so only the write made by
        // Set fails.
        if (c.failWrite) makeListUnwritable();
        if (c.press == kExit) {
            w.ExitBtn.click();
        } else {
            if (c.press >= 0) w.Language[c.press].click();
            w.SetBtn.click();
        }
        EXPECT_EQ(flags().LanguageFrmOpen, kFalse);
        EXPECT_EQ(list(), c.after.value_or(before));
        EXPECT_EQ(p.Toolbar1.buttonToolTip(1), c.toolTip);
        // No case raises a box, not even the failed write.
        EXPECT_TRUE(dialogs->records.empty());
        stopProgram();
    }
}

TEST_F(LanguageTest, setRewritesTheListWithCrLfAndKeepsTheOtherLines) {
    writeLanguage("Alpha");
    writeLanguage("Beta");
    writeList({"Language\\1", "1\\Alpha", "2\\Beta", "", ""});
    Panel& p = startIdentified();
    LanguageFrm& w = openLanguageWindow(p);
    w.Language[1].click();
    w.SetBtn.click();
    // Five lines go in, the last two empty, and all five come back, each ended by CR LF.
    EXPECT_EQ(readFileBytes(languageListPath()), "Language\\2\r\n1\\Alpha\r\n2\\Beta\r\n\r\n\r\n");
}

// Once Set is pressed, the toolbar and tree show the new texts at once. The clear-memory window is
// closed by opening the language window, and the hidden memory pane keeps Alpha's text until it is
// shown again.
TEST_F(LanguageTest, toolTipsAndTreeChangeAtOnceOtherWindowsWhenOpenedAgain) {
    writeLanguage("Alpha");
    writeLanguage("Beta");
    writeList({"Language\\1", "1\\Alpha", "2\\Beta"});
    Panel& p = startIdentified();
    form<ClearMemoryFrm>().Show();
    EXPECT_EQ(form<ClearMemoryFrm>().ClearBtn.Caption(), "Alpha clear");
    p.ShowMemoryInfoPanel(true);
    EXPECT_EQ(p.LblTitle.Caption(), "Alpha memory");
    LanguageFrm& w = openLanguageWindow(p);
    EXPECT_EQ(w.SetBtn.Caption(), "Alpha set");
    w.Language[1].click();
    w.SetBtn.click();
    EXPECT_EQ(p.Toolbar1.buttonToolTip(1), "Beta open");
    EXPECT_EQ(p.TreeView1.nodeText(20), "Beta help");
    EXPECT_EQ(flags().ClearMemoryFrmOpen, kFalse);
    EXPECT_EQ(p.LblTitle.Caption(), "Alpha memory") << "the hidden pane keeps its texts until shown";
    p.ShowMemoryInfoPanel(true);
    EXPECT_EQ(p.LblTitle.Caption(), "Beta memory");
    form<ClearMemoryFrm>().Show();
    EXPECT_EQ(form<ClearMemoryFrm>().ClearBtn.Caption(), "Beta clear");
}

TEST_F(LanguageTest, aChangeBeforeAnyInstrumentReachesTheTreeWhenItIsBuilt) {
    writeLanguage("Alpha");
    writeLanguage("Beta");
    writeList({"Language\\1", "1\\Alpha", "2\\Beta"});
    // Because the instrument is silent, the tree is still empty when Set is pressed, so the new
    // language can only reach the tree when the tree is built later.
    sim->setSilent(true);
    Panel& p = start();
    LanguageFrm& w = openLanguageWindow(p);
    w.Language[1].click();
    w.SetBtn.click();
    EXPECT_EQ(p.Toolbar1.buttonToolTip(1), "Beta open");
    EXPECT_EQ(p.TreeView1.nodeCount(), 0);
    sim->setSilent(false);
    ASSERT_TRUE(waitFor([&] { return p.TreeView1.nodeCount() == 20; }, 10));
    EXPECT_EQ(p.TreeView1.nodeText(20), "Beta help");
}

TEST_F(LanguageTest, theChoiceHoldsAfterARestart) {
    writeLanguage("Alpha");
    writeLanguage("Beta");
    writeList({"Language\\1", "1\\Alpha", "2\\Beta"});
    {
        // The block ends before stopProgram so that `w` is never used after the windows are torn
        // down.
        LanguageFrm& w = openLanguageWindow(startIdentified());
        w.Language[1].click();
        w.SetBtn.click();
    }
    stopProgram();
    Panel& p = startIdentified();
    EXPECT_EQ(p.Toolbar1.buttonToolTip(1), "Beta open");
    EXPECT_EQ(p.TreeView1.nodeText(20), "Beta help");
    EXPECT_EQ(openLanguageWindow(p).Language.selected(), 1);
}

// Stand-ins for every window the language window closes; each records whether the memory pane
// was still shown when it was closed.
TEST_F(LanguageTest, openingClosesEveryOtherWindowInItsOrderWithThePaneBetweenTheGroups) {
    Panel& p = startIdentified();
    // The log is shared through a shared_ptr copied into every registered factory and unload
    // handler, so each window closing appends to the one list the test reads.
    auto log = std::make_shared<Lines>();
    auto standIn = [&](const std::string& name, int16_t* flag) {
        windows().registerWindow(name, [=] {
            auto w = std::make_unique<StandInWindow>(name, flag);
            w->onUnloadCall = [log](StandInWindow& s) {
                log->push_back(s.name() + (flags().MemoryPanelVisible == kTrue ? " (pane shown)" : ""));
            };
            return w;
        });
    };
    // Only windows that are not loaded yet are registered. Showing each one sets its flag, as the
    // check on OneSetLcdApo after the loop confirms.
    const CloseGroups& order = languageFrmCloseOrder();
    for (const auto* group : {&order.beforePane, &order.afterPane})
        for (const auto& [flag, name] : *group)
            if (!windows().isLoaded(name)) {
                standIn(name, &(flags().*flag));
                windows().window(name).Show();
            }
    EXPECT_EQ(flags().OneSetLcdApo, kTrue);  // the first of the single-value window's flags
    flags().OneSetIntervalTime = kTrue;      // named again last: closed once only
    p.ShowMemoryInfoPanel(true);
    windows().window(LanguageFrm::kName).Show();
    // The beforePane group closes while the memory pane is still shown. The pane is then hidden,
    // and the afterPane group closes without it.
    EXPECT_EQ(*log,
              (Lines{"ClearMemoryFrm (pane shown)", "ComPortSetFrm (pane shown)", "DataListFrm (pane shown)",
                     "SonoquantFrm (pane shown)", "FileListFrm (pane shown)", "HelpFrm (pane shown)",
                     "Histogram (pane shown)", "LEDAlarmFrm (pane shown)", "OneSetForm", "Plot", "RTCFrm",
                     "ScreenFrm", "Setting410PanelFrm", "TimerFrm", "WelcomSetFrm", "LunchTimeFrm"}));
    EXPECT_EQ(flags().MemoryPanelVisible, kFalse);
    EXPECT_EQ(flags().LanguageFrmOpen, kTrue);

    // The single-value window opened in the interval mode closes after the lunch-time window.
    windows().window(LanguageFrm::kName).Unload();
    // The language window is unloaded so it can be shown again, this time with only two other
    // windows open and in the other order.
    log->clear();
    standIn("OneSetForm", &flags().OneSetIntervalTime);
    windows().window("OneSetForm").Show();
    windows().window("LunchTimeFrm").Show();
    windows().window(LanguageFrm::kName).Show();
    EXPECT_EQ(*log, (Lines{"LunchTimeFrm", "OneSetForm"}));
}

TEST_F(LanguageTest, bothWindowsKeepTheirMinimumAndCentreTheirPanels) {
    Panel& p = startIdentified();
    LanguageFrm& language = openLanguageWindow(p);
    // 3000 by 2000 is below the minimum, so the outer size becomes 5310 by 3015 and the panel's
    // left is (5310 - 4815 - 100) / 2 = 197.5.
    CentredPanel l = language.layoutFor({3000, 2000});
    EXPECT_EQ(l.outer, (TwipSize{5310, 3015}));
    EXPECT_DOUBLE_EQ(l.panelLeft, (5310 - 4815 - 100) / 2.0);
    EXPECT_DOUBLE_EQ(l.panelTop, (3015 - language.SSPanel1.Height() - 400) / 2);
    EXPECT_EQ(language.windowState(), WindowState::Maximized);
    EXPECT_EQ(language.Caption(), "Language");

    p.Toolbar1.click("Help");
    HelpFrm& help = form<HelpFrm>();
    // Only the width is raised to its minimum of 4935. The height of 7000 is above the minimum and
    // stays, and the panel's left is (4935 - 4455 - 100) / 2 = 190.
    CentredPanel h = help.layoutFor({3000, 7000});
    EXPECT_EQ(h.outer, (TwipSize{4935, 7000}));
    EXPECT_DOUBLE_EQ(h.panelLeft, (4935 - 4455 - 100) / 2.0);
    EXPECT_DOUBLE_EQ(h.panelTop, (7000 - help.SSPanel1.Height() - 500) / 2);
    // A normal window moved to 2000 by 1000 is held at its minimum of 4935 by 1905, within one
    // pixel.
    help.setWindowState(WindowState::Normal);
    help.Move(0, 0, 2000, 1000);
    EXPECT_NEAR(help.Width(), 4935, 15);
    EXPECT_NEAR(help.Height(), 1905, 15);
}

// Their buttons stand at the right edge of the panel: each shows its own border beside the panel's.
TEST_F(LanguageTest, bothWindowsShowTheirButtonsWholeAtThePanelsEdge) {
    Panel& p = startIdentified();
    LanguageFrm& language = openLanguageWindow(p);
    EXPECT_TRUE(sqtest::drawnClearOfPanelBorder(*language.SetBtn.widget()));
    EXPECT_TRUE(sqtest::drawnClearOfPanelBorder(*language.ExitBtn.widget()));
    p.Toolbar1.click("Help");
    EXPECT_TRUE(sqtest::drawnClearOfPanelBorder(*form<HelpFrm>().ExitBtn.widget()));
}

TEST_F(LanguageTest, helpAsksTheViewerOnEveryClickAndClearsItsOption) {
    Panel& p = startIdentified();
    p.Toolbar1.click("Help");
    HelpFrm& w = form<HelpFrm>();
    EXPECT_EQ(w.Caption(), "Help");
    EXPECT_EQ(w.MunOpt(1).Caption(), "Manual English");
    EXPECT_EQ(w.ExitBtn.Caption(), "Exit");
    EXPECT_NEAR(w.SSPanel1.Height(), 975 + 50, kPixel);
    EXPECT_FALSE(w.MunOpt(1).Value());
    // Each click, even on the same option, asks the viewer for the same manual path once, and the
    // option reads false again afterwards.
    w.MunOpt(1).click();
    w.MunOpt(1).click();
    ASSERT_EQ(dialogs->records.size(), 2u);
    for (const auto& r : dialogs->records) {
        EXPECT_EQ(r.kind, "viewer");
        EXPECT_EQ(r.text, programFolder() + "/help/Manual.pdf");
    }
    EXPECT_FALSE(w.MunOpt(1).Value());
    EXPECT_EQ(flags().HelpFrmOpen, kTrue) << "the window stays open";

    // A viewer that fails: nothing is shown, the option is cleared all the same.
    struct FailingViewer : ScriptedDialogs {
        // This viewer records the request as the scripted one does, then reports failure.
        bool openWithViewer(const std::string& path) override {
            ScriptedDialogs::openWithViewer(path);
            return false;
        }
    } failing;
    setDialogService(&failing);
    w.MunOpt(1).click();
    // The scripted service is put back before the checks, so the Exit click after them goes to it
    // and not to the local viewer.
    setDialogService(&*dialogs);
    ASSERT_EQ(failing.records.size(), 1u);
    EXPECT_EQ(failing.records[0].kind, "viewer");
    EXPECT_FALSE(w.MunOpt(1).Value());
    w.ExitBtn.click();
    EXPECT_EQ(flags().HelpFrmOpen, kFalse);
}

}  // namespace
