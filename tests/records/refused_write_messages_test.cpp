// What the record list window's Save, PDF and Print to a file tell the user when the writer refuses
// the file for a cause it knows: that cause in the program's words, naming the folder, the file or
// the link it concerns, after the command's own first lines; and what they tell when a save in place
// could not remove the copy of the file's old content that it kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/files/write_switches.h"
#include "platform/fill_in.h"
#include "platform/text_file.h"
#include "records/record_window_fixture.h"
#include "reports/pdf_report_fixture.h"
#include "support/read_only_folder.h"
#include "support/special_files.h"
#include "support/test_support.h"
#include "support/without_file_override.h"
#include "support/write_switches.h"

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
        int errorNumber = 70;      // the error the PDF message gives
        bool asOwnerOnly = false;  // root is judged by the files' modes, as their owner
    };
    // A file that a save writes in place (it has a second name), with a copy that a save which did
    // not end kept of it, of `owner`.
    const auto withCopy = [](const std::string& dir, uid_t owner) {
        const std::string path = dir + "/team-survey";
        const std::string copy = path + ".sonoquant-backup";
        EXPECT_TRUE(sq::writeFileAtomic(path, "old"));
        EXPECT_EQ(::link(path.c_str(), (dir + "/second").c_str()), 0);
        EXPECT_TRUE(sq::writeFileAtomic(copy, "older"));
        EXPECT_EQ(::chown(copy.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(copy.c_str(), 0600), 0);
        return std::pair{path, copy};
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
        {"the user's own file that the user may write but not read",
         [](auto& dir) {
             const std::string path = dir + "/record";
             EXPECT_TRUE(sq::writeFileAtomic(path, "old"));
             EXPECT_EQ(::chmod(path.c_str(), 0222), 0);
             return std::pair{path,
                              path +
                                  " may be written but not read by you, and a save writes over only files "
                                  "you may read, as it may need to keep their old content: it is not "
                                  "written over. Give yourself read access to it (or ask its owner to), or "
                                  "save under another name."};
         },
         false, true, 70, true},
        {"the user's own copy of the file from an earlier save",
         [&](auto& dir) {
             const auto [path, copy] = withCopy(dir, ::geteuid());
             return std::pair{
                 path, path +
                           "\nis not written over, because your copy of its content from before an "
                           "earlier save is still there:\n" +
                           copy +
                           "\nThe copy holds that content whole. Where that save was cut off, the file "
                           "itself may hold that save only in part. Keep what you need of the two files, "
                           "then remove the copy and save again."};
         },
         false, false, 57},
        {"another user's copy of the file from an earlier save",
         [&](auto& dir) {
             const auto [path, copy] = withCopy(dir, kAnotherUser);
             return std::pair{
                 path, path +
                           "\nis not written over, because a copy of its content from before an "
                           "earlier save, which belongs to nobody, is still there:\n" +
                           copy +
                           "\nThe copy holds that content whole. Where that save was cut off, the file "
                           "itself may hold that save only in part. Ask nobody to keep what is needed of "
                           "the two files and to remove the copy, then save again."};
         },
         false, true, 57},
    };
    struct Command {
        std::string name;
        std::function<void(const std::string& path)> run;
        std::function<std::string(const std::string& reason, int errorNumber)> message;
    };
    // The reason names the file: the message names it only there.
    const std::vector<Command> commands = {
        {"Save", [&](auto& path) { save(path); },
         [](auto& reason, int) { return "Save Error !!!\n" + reason; }},
        {"PDF", [&](auto& path) { pdf(path); },
         [](auto& reason, int errorNumber) {
             return "PDF report incomplete !!!\r\nError " + std::to_string(errorNumber) + ":\r\n" + reason +
                    "\r\nNo report was written.";
         }},
        {"Print", [&](auto& path) { print(path); },
         [](auto& reason, int) { return "The report was not printed completely.\n" + reason; }},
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
                std::optional<WithoutFileOverride> ownerOnly;
                if (c.asOwnerOnly) ownerOnly.emplace();
                command.run(path);
            }
            const auto messages = dialogs->messages();
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().text, command.message(reason, c.errorNumber));
            EXPECT_EQ(messages.back().icon, sq::MsgIcon::Critical);
            EXPECT_EQ(nodesIn(fs::path(path).parent_path().string()), before);
            ::chmod(path.c_str(), 0644);
            EXPECT_EQ(sq::readFileBytes(path), std::optional<std::string>("old"));
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "giving a file to another user (chown) needs root: " << skipped;
}

// A save in place that cannot remove the copy it kept of the file's old content, or whose removal
// may not outlive a power loss, and a save by rename whose new name may not: where the new content
// is on disk the command ends as usual (the PDF report opens) and then a warning, no error, names
// the copy and says that a save in place is refused while it is there, or says that a power loss may
// take the new name back; where the new content could not be written, the error says that the file
// was not changed, as its old content is back whole, and names the copy where it may stay. All go
// through the system calls the writer makes.
TEST_F(RefusedWriteTest, aSaveThatWroteItsFileIsDoneAndWarnsOfACopyLeftOrANameNotOnDisk) {
    const std::string io = std::strerror(EIO);
    const std::string unchanged =
        "%1\nwas not changed, as the save failed: " + std::string(std::strerror(ENOSPC)) +
        ". It holds its old content, whole.";
    const std::string nameNotFlushed =
        "%1\nholds its new content, whole, but the folder's record of it may not be on the disk yet: " + io +
        ". After a power loss the file may hold its content from before this save again, or be missing: "
        "if so, save it again.";
    // What stands at the name before the command writes.
    enum class Target { InPlace, Replaced, New };
    const struct Case {
        const char* what;
        bool fullDisk;     // the new content does not fit into the file
        int removal;       // what the copy's removal answers
        int removalFlush;  // what the folder's flush after the removal, or after the rename, answers
        bool copyLeft;
        std::string words;  // %1 the file, %2 the copy
        Target target = Target::InPlace;
    } cases[] = {
        {"a file replaced by rename, its new name not flushed", false, 0, EIO, false, nameNotFlushed,
         Target::Replaced},
        {"a new file, its name not flushed", false, 0, EIO, false, nameNotFlushed, Target::New},
        {"the copy cannot be removed", false, EIO, 0, true,
         "%1\nholds its new content, whole. The copy of its old content that the save kept could not be "
         "removed: " +
             io +
             ". It stays at\n%2\nRemove it once you no longer need it: until then, a save that writes this "
             "file in place is refused."},
        {"the copy's removal may not be on disk", false, 0, EIO, false,
         "%1\nholds its new content, whole. The copy of its old content that the save kept was removed, but "
         "the removal may not be on the disk yet: " +
             io +
             ". After a power loss the copy may come back at\n%2\nShould it come back, remove it: while it "
             "is "
             "there, a save that writes this file in place is refused."},
        {"the new content does not fit, the old put back", true, 0, 0, false, unchanged},
        {"the new content does not fit, and the copy cannot be removed", true, EIO, 0, true,
         unchanged +
             " The copy of that content that the save kept could not be removed for good: it may stay, or "
             "come back after a power loss, at\n%2\nIf it is there, remove it: while it is, a save that "
             "writes this file in place is refused."},
    };
    struct Command {
        std::string name;
        std::function<void(const std::string& path)> run;
        std::vector<std::string> asked;  // what the command asks before it writes
        std::function<std::string(const std::string& words)> failure;
    };
    const std::vector<Command> commands = {
        {"Save", [&](auto& path) { save(path); }, {}, [](auto& words) { return "Save Error !!!\n" + words; }},
        {"PDF",
         [&](auto& path) { pdf(path); },
         {"Output Record Data?"},
         [](auto& words) {
             return "PDF report incomplete !!!\r\nError 61:\r\n" + words + "\r\nNo report was written.";
         }},
        {"Print",
         [&](auto& path) { print(path); },
         {"Output Record Data?"},
         [](auto& words) { return "The report was not printed completely.\n" + words; }},
    };
    for (const Case& c : cases) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(c.what) + ", " + command.name);
            const std::string dir = fs::canonical(makeTempDir("inplace")).string();
            const std::string path = dir + "/team-survey";  // given a second name to be written in place
            const std::string copy = path + ".sonoquant-backup";
            if (c.target != Target::New) {
                ASSERT_TRUE(sq::writeFileAtomic(path, "old"));
            }
            const bool inPlace = c.target == Target::InPlace;
            const std::string second = inPlace ? dir + "/second" : path;
            if (inPlace) {
                ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
            }
            const ScopedWriteSwitches switches;
            switches->removeName = c.removal;
            int copies = 0;
            bool placed = false;
            switches->before = [&](sq::WriteCall call, int fd) {
                if (call == sq::WriteCall::CopyContent && ++copies == 2 && c.fullDisk) {
                    EXPECT_EQ(::pwrite(fd, "%PDF", 4, 0), 4);  // a part, then the disk is full
                    return ENOSPC;
                }
                // The copy is removed in place; the new file takes the name by rename.
                if (call == (inPlace ? sq::WriteCall::RemoveName : sq::WriteCall::Rename)) placed = true;
                if (placed && call == sq::WriteCall::FlushFolder) return c.removalFlush;
                return 0;
            };
            dialogs->clear();
            command.run(path);

            const std::string words = sq::fillIn(c.words, {path, copy});
            std::vector<std::string> told = command.asked;
            told.push_back(c.fullDisk ? command.failure(words) : words);
            EXPECT_EQ(dialogs->messageTexts(), told);
            ASSERT_FALSE(dialogs->messages().empty());
            EXPECT_EQ(dialogs->messages().back().icon,
                      c.fullDisk ? sq::MsgIcon::Critical : sq::MsgIcon::Exclamation);
            const std::string content = sq::readFileBytes(path).value_or("unreadable");
            EXPECT_EQ(content == "old", c.fullDisk);
            EXPECT_EQ(sq::readFileBytes(second), content);
            EXPECT_EQ(fs::exists(copy), c.copyLeft);
            if (c.copyLeft) {
                EXPECT_EQ(sq::readFileBytes(copy), std::optional<std::string>("old"));
            }
            if (command.name == "PDF") {
                std::vector<std::string> kinds;
                for (const auto& record : dialogs->records) kinds.push_back(record.kind);
                const std::vector<std::string> opened{"message", "save", "viewer", "message"};
                EXPECT_EQ(kinds == opened, !c.fullDisk) << "the report opens, then the copy is told";
            }
        }
    }
}

}  // namespace
}  // namespace sqtest
