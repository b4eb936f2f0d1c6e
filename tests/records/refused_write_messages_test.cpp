// What the record list window's Save, PDF and Print to a file tell the user when the writer refuses
// the file for a cause it knows: that cause in the program's words, naming the folder, the file or
// the link it concerns, after the command's own first lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "records/record_window_fixture.h"
#include "reports/pdf_report_fixture.h"
#include "support/read_only_folder.h"
#include "support/special_files.h"
#include "support/test_support.h"

namespace sqtest {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kAnotherUser = 65534;

class RefusedWriteTest : public RecordWindowTest {
protected:
    void SetUp() override {
        RecordWindowTest::SetUp();
        folder = std::make_unique<ScopedProgramFolder>();
        addPoints(frm().QVX410PointGrid, 12);
    }
    void TearDown() override {
        RecordWindowTest::TearDown();
        folder.reset();
    }
    void save(const std::string& path) {
        dialogs->fileAnswers.push_back(path);
        dialogs->filterAnswers.push_back(1);
        frm().Toolbar1.click("save");
    }
    void pdf(const std::string& path) {
        dialogs->messageAnswers.push_back(sq::MsgResult::No);
        dialogs->fileAnswers.push_back(path);
        frm().Toolbar1.click("PDF");
    }
    void print(const std::string& path) {
        dialogs->messageAnswers.push_back(sq::MsgResult::No);
        dialogs->printerAnswers.push_back(sq::PrinterChoice::pdfFile(path));
        frm().Toolbar1.click("Print");
    }
    std::unique_ptr<ScopedProgramFolder> folder;
};

// A folder where all may make files and only their owners remove them, as /tmp.
void shareWithAll(const std::string& folder) {
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
}

TEST_F(RefusedWriteTest, saveThePdfReportAndPrintingToAFileSayWhyInTheProgramsWords) {
    struct Case {
        std::string what;
        // Makes the case in the test's folder; the path chosen and the reason the user reads.
        std::function<std::pair<std::string, std::string>(const std::string& dir)> make;
        bool readOnly = false;
        bool needsRoot = true;
    };
    const std::vector<Case> cases = {
        {"the user's own file in a folder that takes no new files",
         [](auto& dir) {
             EXPECT_TRUE(fs::create_directory(dir + "/closed"));
             EXPECT_TRUE(sq::writeFileAtomic(dir + "/closed/record", "old"));
             return std::pair{dir + "/closed/record",
                              dir +
                                  "/closed/record is not written over: a save makes a new "
                                  "file beside it, and its folder takes none: Permission denied."};
         },
         true, false},
        {"another user's file in a folder shared by all",
         [](auto& dir) {
             shareWithAll(dir + "/shared");
             const std::string path = dir + "/shared/record";
             EXPECT_TRUE(sq::writeFileAtomic(path, "old"));
             EXPECT_EQ(::chown(path.c_str(), kAnotherUser, kAnotherUser), 0);
             return std::pair{path,
                              path + " belongs to another user in a shared folder: it is not written over."};
         }},
        {"another user's link in a folder shared by all",
         [](auto& dir) {
             shareWithAll(dir + "/shared");
             const std::string path = dir + "/shared/record";
             EXPECT_TRUE(sq::writeFileAtomic(dir + "/behind", "old"));
             EXPECT_TRUE(makeLink(dir + "/behind", path));
             EXPECT_EQ(::lchown(path.c_str(), kAnotherUser, kAnotherUser), 0);
             return std::pair{path,
                              path + " is a link of another user in a shared folder: it is not followed."};
         }},
    };
    struct Command {
        std::string name;
        std::function<void(const std::string& path)> run;
        std::function<std::string(const std::string& path, const std::string& reason)> message;
    };
    const std::vector<Command> commands = {
        {"Save", [&](auto& path) { save(path); },
         [](auto& path, auto& reason) { return "Save Error !!!\n" + path + "\n" + reason; }},
        {"PDF", [&](auto& path) { pdf(path); },
         [](auto& path, auto& reason) {
             return "PDF report incomplete !!!\r\n" + path + "\r\nError 70: " + reason +
                    "\r\nNo report was written.";
         }},
        {"Print", [&](auto& path) { print(path); },
         [](auto& path, auto& reason) {
             return "The report was not printed completely.\n" + path + "\n" + reason;
         }},
    };
    std::string skipped;
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            skipped += (skipped.empty() ? "" : ", ") + c.what;
            continue;
        }
        for (const Command& command : commands) {
            SCOPED_TRACE(c.what + ", " + command.name);
            const std::string caseDir = makeTempDir("case");
            const auto [path, reason] = c.make(fs::canonical(caseDir).string());
            const auto before = nodesIn(fs::path(path).parent_path().string());
            dialogs->clear();
            {
                std::optional<ReadOnlyFolder> readOnly;
                if (c.readOnly) readOnly.emplace(fs::path(path).parent_path().string());
                command.run(path);
            }
            const auto messages = dialogs->messages();
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().text, command.message(path, reason));
            EXPECT_EQ(messages.back().icon, sq::MsgIcon::Critical);
            EXPECT_EQ(nodesIn(fs::path(path).parent_path().string()), before);
            EXPECT_EQ(sq::readFileBytes(path), std::optional<std::string>("old"));
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "giving a file to another user (chown) needs root: " << skipped;
}

}  // namespace
}  // namespace sqtest
