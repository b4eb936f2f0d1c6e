// The "Print" key of the record list windows: the question, the printer dialog and its Cancel, models
// that print nothing, printers that fail before or during the report, the progress caption, and
// windows changed, unloaded or closed while the report serves events.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "mainwindow/panel_fixture.h"
#include "platform/text_file.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/printer_surface.h"
#include "recordmodel/data_file.h"
#include "records/file_list_frm.h"
#include "records/print_report_support.h"
#include "records/record_window_fixture.h"
#include "support/file_size_limit.h"
#include "support/read_only_folder.h"
#include "support/test_support.h"

namespace sq {
namespace {

namespace fs = std::filesystem;

// The first line of every failure message that Print shows; the test-specific cause follows it
// after the newline.
const std::string kNotPrinted = "The report was not printed completely.\n";

// Each test starts with 35 points in the point grid and an empty temporary folder, and records how
// the window stood while the question was on screen.
class PrintCommandTest : public sqtest::RecordWindowTest {
protected:
    void SetUp() override {
        RecordWindowTest::SetUp();
        dir = sqtest::makeTempDir("printcmd");
        addPoints(frm().QVX410PointGrid, 35);
        // Runs at every message and overwrites the flag each time, so it holds the state at the
        // last message: true only if the hourglass showed, both timers were stopped and the window
        // was Busy.
        dialogs->onMessage = [this](const MessageRequest&) {
            pausedDuringQuestion = hourglassShown() && !timer1.enabled() && !timer2.enabled() && frm().Busy;
        };
    }
    void TearDown() override {
        // Disarms any injected page fault, so a test that armed one cannot leave it set for the
        // next test.
        PrinterSurface::setPageFaultForTests(0);
        RecordWindowTest::TearDown();
    }
    // Queues the answers in the order the command asks for them: the question first, then the
    // printer dialog. std::nullopt is the printer answer the first test uses to cancel that
    // dialog.
    void print(std::optional<PrinterChoice> printer, MsgResult answer = MsgResult::Yes) {
        dialogs->messageAnswers.push_back(answer);
        dialogs->printerAnswers.push_back(std::move(printer));
        frm().Toolbar1.click("Print");
    }
    // Adds one for each recorded dialog of kind "printer"; the bool converts to 0 or 1.
    int printerDialogs() {
        int n = 0;
        for (const auto& r : dialogs->records) n += r.kind == "printer";
        return n;
    }
    // What every way out of "Print" gives back.
    void expectRestored() {
        EXPECT_EQ(frm().Caption(), "DataList");
        EXPECT_TRUE(timer1.enabled());
        EXPECT_TRUE(timer2.enabled());
        EXPECT_FALSE(hourglassShown());
        EXPECT_FALSE(frm().Busy);
    }
    std::string dir;
    bool pausedDuringQuestion = false;
};

// Whichever way the question is answered, the answer is stored in PrintRecordData before the
// printer dialog opens, and a Cancel there ends with no further message.
TEST_F(PrintCommandTest, theQuestionComesFirstAndCancelInThePrinterDialogEndsSilently) {
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        // Clearing the records between rounds makes records[0] this round's question.
        dialogs->clear();
        print(std::nullopt, answer);
        ASSERT_EQ(dialogs->records.size(), 2u);
        const MessageRequest& question = dialogs->records[0].message;
        EXPECT_EQ(dialogs->records[0].kind, "message");
        EXPECT_EQ(question.text, "Output Record Data?");
        EXPECT_EQ(question.title, "Message");
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(dialogs->records[1].kind, "printer");
        EXPECT_EQ(shared().PrintRecordData, answer == MsgResult::Yes ? kTrue : kFalse);
        EXPECT_TRUE(pausedDuringQuestion);
        expectRestored();
    }
    // Neither round wrote anything, because both printer dialogs were cancelled.
    EXPECT_TRUE(fs::is_empty(dir));
}

// When neither the device model nor the file model is supported, the question is still asked and
// its answer kept, but no printer dialog opens.
TEST_F(PrintCommandTest, withoutASupportedModelTheQuestionIsAskedAndNothingPrints) {
    shared().DeviceModel = "XYZ 1";
    shared().FileModel = "ABC 2";
    print(PrinterChoice::pdfFile(dir + "/r.pdf"), MsgResult::Yes);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Output Record Data?"});
    EXPECT_EQ(shared().PrintRecordData, kTrue);
    EXPECT_EQ(printerDialogs(), 0);
    EXPECT_TRUE(fs::is_empty(dir));
    expectRestored();

    // The file's model is enough.
    shared().FileModel = "VOK-LSR20";
    // The first call queued a printer answer that was never used, because no dialog opened;
    // without this clear, the second call would take that stale answer instead of the std::nullopt
    // it queues.
    dialogs->printerAnswers.clear();
    print(std::nullopt);
    EXPECT_EQ(printerDialogs(), 1);
}

// A print to a file that fails leaves no part of a report: the file of that name stays as it was and
// nothing is left beside it, and the one message names the file and the cause.
TEST_F(PrintCommandTest, aFailedPrintToFileSaysWhyAndLeavesTheOldFile) {
    const std::string path = dir + "/rep.pdf";
    const std::string old = "%PDF-1.4 the report of last week";
    struct Case {
        const char* name;
        std::function<void()> print;
        std::string reason;
    };
    // Three ways to fail: a file size limit of 8192 bytes that ends in EFBIG, an injected fault
    // when page 3 starts, and a read-only folder that refuses the new file written beside the old
    // one.
    const std::vector<Case> cases = {
        {"a full disk",
         [&] { sqtest::withFileSizeLimit(8192, [&] { print(PrinterChoice::pdfFile(path)); }); },
         path + "\n" + std::strerror(EFBIG)},
        {"page 3 that cannot start",
         [&] {
             // Armed for this case only and disarmed right after the print, so the cases that
             // follow print normally.
             PrinterSurface::setPageFaultForTests(3);
             print(PrinterChoice::pdfFile(path));
             PrinterSurface::setPageFaultForTests(0);
         },
         "The page could not be started."},
        {"a read-only folder",
         [&] {
             // The folder becomes writable again when this lambda's scope ends, before the next
             // case rewrites the old file.
             sqtest::ReadOnlyFolder readOnly(dir);
             print(PrinterChoice::pdfFile(path));
         },
         path + " is not written over: a save makes a new file beside it, and its folder takes " +
             "none: " + std::strerror(EACCES) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring the old content before each case lets the check below compare against known
        // bytes.
        ASSERT_TRUE(writeFileAtomic(path, old));
        dialogs->clear();
        c.print();
        const auto messages = dialogs->messages();
        // The two messages are the question and then the failure.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].text, kNotPrinted + c.reason);
        EXPECT_EQ(messages[1].icon, MsgIcon::Critical);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>(old));
        // Exactly one entry remains, the old file, so no partial report or temporary file is left
        // beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
        expectRestored();
    }
}

// A path whose folder does not exist is reported with ENOENT and creates nothing.
TEST_F(PrintCommandTest, aFileThatCannotBeMadeIsNamedAndAnyNameTheFolderTakesPrints) {
    const std::string missing = dir + "/missing/r.pdf";
    print(PrinterChoice::pdfFile(missing));
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(dialogs->messages()[1].text, kNotPrinted + missing + "\n" + std::strerror(ENOENT));
    EXPECT_TRUE(fs::is_empty(dir));

    dialogs->clear();
    // The file name is 246 characters plus ".pdf", 250 in all; it prints normally with only the
    // question shown.
    const std::string longName = dir + "/" + std::string(246, 'r') + ".pdf";
    print(PrinterChoice::pdfFile(longName));
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Output Record Data?"});
    EXPECT_EQ(sqtest::readPrintedPdf(longName).pages, 3);
    expectRestored();
}

TEST_F(PrintCommandTest, theCaptionShowsTheProgressAtPassesAndTheToolbarWaits) {
    // The progress total is the cell count of both grids together.
    const int64_t total =
        GridCopy(frm().QVX410Grid).cellCount() + GridCopy(frm().QVX410PointGrid).cellCount();
    std::string captionInPass;
    // Runs at pacing call 1, while the report is running; the Print and Plot clicks made there
    // must leave no second dialog and no SSpSelectItem visible.
    EventPacer::setTestHook(1, [&] {
        captionInPass = frm().Caption();
        EXPECT_TRUE(frm().Busy);
        EXPECT_TRUE(hourglassShown());
        EXPECT_FALSE(timer1.enabled());
        frm().Toolbar1.click("Print");  // does nothing while the report runs
        frm().Toolbar1.click("Plot");
    });
    print(PrinterChoice::pdfFile(dir + "/r.pdf"));
    // At pass 1 the caption shows 1 of the total cells.
    EXPECT_EQ(captionInPass, progressCaption(1, total, "Completed"));
    EXPECT_EQ(printerDialogs(), 1);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Output Record Data?"});
    EXPECT_FALSE(frm().SSpSelectItem.Visible());
    EXPECT_EQ(sqtest::readPrintedPdf(dir + "/r.pdf").pages, 3);
    expectRestored();
}

TEST_F(PrintCommandTest, theFileListWindowsToolbarWaitsForItsReportToo) {
    FileListFrm& f = form<FileListFrm>();
    addPoints(f.GridRecord, 5);
    bool busy = false;
    // Fires at pacing call 3; it samples Busy and clicks the file list window's own buttons.
    EventPacer::setTestHook(3, [&] {
        busy = f.Busy;
        f.Toolbar1.click("Print");
        f.Toolbar1.click("Ln");
    });
    // Answers are queued by hand here because the print() helper clicks only frm()'s toolbar.
    dialogs->messageAnswers.push_back(MsgResult::Yes);
    dialogs->printerAnswers.push_back(PrinterChoice::pdfFile(dir + "/file.pdf"));
    f.Toolbar1.click("Print");
    EXPECT_TRUE(busy);
    EXPECT_FALSE(f.Busy);
    EXPECT_FALSE(f.SSpSelectItem.Visible());
    EXPECT_EQ(printerDialogs(), 1);
    EXPECT_EQ(sqtest::readPrintedPdf(dir + "/file.pdf").pages, 3);
    EXPECT_EQ(f.Caption(), "FileList");
    EXPECT_TRUE(timer1.enabled());
}

// The whole program with the simulated instrument: events served in the middle of a report change
// the window, never the printout.
class PrintReentryTest : public sqtest::PanelTest {
protected:
    // Runs the whole program with 300 point rows and one user info cell. The reference is printed
    // with hook call 0 and no event, and every other test compares its printout against it.
    void SetUp() override {
        PanelTest::SetUp();
        start();
        ASSERT_TRUE(waitForSupportedModel());
        dir = sqtest::makeTempDir("printreentry");
        DataListFrm& f = form<DataListFrm>();
        sqtest::addPointRows(f.QVX410PointGrid, 300);
        f.GridUserInfo.setTextMatrix(3, 1, "ACME, Inc.");
        reference = printWith("reference.pdf", 0, {});
        ASSERT_GT(reference.pages, 3);
    }
    void TearDown() override {
        // Clears the hook so no later test's report runs it.
        EventPacer::setTestHook(0, {});
        PanelTest::TearDown();
    }
    // Queues Yes and a PDF file as the answers, installs `event` at pacing call `call`, prints,
    // and returns the parsed file.
    sqtest::PrintedPdf printWith(const std::string& name, uint64_t call, std::function<void()> event) {
        dialogs->messageAnswers.push_back(MsgResult::Yes);
        dialogs->printerAnswers.push_back(PrinterChoice::pdfFile(dir + "/" + name));
        EventPacer::setTestHook(call, std::move(event));
        form<DataListFrm>().Toolbar1.click("Print");
        return sqtest::readPrintedPdf(dir + "/" + name);
    }
    void expectSameAsReference(const sqtest::PrintedPdf& pdf) {
        EXPECT_EQ(pdf.pages, reference.pages);
        EXPECT_EQ(pdf.pageTexts, reference.pageTexts);
    }
    void expectGoneForGood() {
        EXPECT_EQ(windows().find(DataListFrm::kName), nullptr);
        EXPECT_EQ(flags().DataListFrmOpen, kFalse);
        // The questions are two: one from the reference print in SetUp and one from this test's
        // print.
        EXPECT_EQ(dialogs->messageTexts(),
                  (std::vector<std::string>{"Output Record Data?", "Output Record Data?"}));
        // The half-second wait gives the deferred delete time to run before the pending deletes
        // are counted.
        wait(0.5);  // the unloaded window is deleted; nothing refers to it any more
        EXPECT_EQ(windows().pendingDeletes(), 0u);
        EXPECT_EQ(windows().find(DataListFrm::kName), nullptr);
        EXPECT_TRUE(panel->Timer1.enabled());
        EXPECT_FALSE(hourglassShown());
    }
    std::string dir;
    sqtest::PrintedPdf reference;
};

TEST_F(PrintReentryTest, pointsDeletedMidReportStillPrint) {
    DataListFrm& f = form<DataListFrm>();
    // At call 600, rows 1 to 250 are selected and deleted, which leaves 301 − 250 = 51 rows
    // including the header.
    const sqtest::PrintedPdf pdf = printWith("deleted.pdf", 600, [&] {
        f.QVX410PointGrid.clickCell(1, 0);
        f.QVX410PointGrid.extendTo(250, 5);
        f.QVX410PointGrid.pressKey(Qt::Key_Backspace, 8);
    });
    EXPECT_EQ(f.QVX410PointGrid.Rows(), 51);
    expectSameAsReference(pdf);
    EXPECT_EQ(f.Caption(), "DataList");
    EXPECT_FALSE(f.Busy);
}

TEST_F(PrintReentryTest, anUnloadMidReportLetsItFinishAndBringsNoWindowBack) {
    // CheckFlage runs at pacing call 100, while the report is still printing.
    expectSameAsReference(printWith("unloaded.pdf", 100, [&] { panel->CheckFlage(); }));
    expectGoneForGood();
}

TEST_F(PrintReentryTest, theUserClosingTheWindowMidReportLetsItFinish) {
    // In the chart part, after both tables.
    const uint64_t chartPoint =
        static_cast<uint64_t>(GridCopy(form<DataListFrm>().QVX410Grid).cellCount() +
                              GridCopy(form<DataListFrm>().QVX410PointGrid).cellCount()) +
        150;
    expectSameAsReference(
        printWith("closed.pdf", chartPoint, [] { form<DataListFrm>().surface()->close(); }));
    expectGoneForGood();
}

}  // namespace
}  // namespace sq
