// The writer changes the file only at a commit, and a failed or dropped write leaves the old file
// and nothing beside it; it replaces only a regular file or puts one where nothing is, also when
// something else takes the name before the last look, and whatever the file system or the kernel
// answers its system calls, through its own fallbacks; it says a write succeeded only once the file
// and its folder are flushed, in that order; through links it writes the file they lead to, but not
// through another user's link in a shared sticky folder, nor over another user's file there; a
// folder on the path swapped for a link once it was resolved cannot redirect it; the new file keeps
// the old one's mode and owner, and a new one gets the mode a plain create gives, without setting
// the umask; and no temporary file outlives a writer that was killed, while the sweep for them
// touches nothing else. Who may write what, ACLs, attributes and saves in place:
// permissions_test.cpp.
#include "platform/files/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_file.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "support/special_files.h"
#include "support/temporary_kinds.h"
#include "support/test_support.h"
#include "support/write_switches.h"
#include "support/write_target.h"

namespace sq {
namespace {

namespace fs = std::filesystem;
using sqtest::NodeAt;
using sqtest::nodesIn;

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(AtomicFileTest, failedWriteLeavesTheOldFileAndNoTemporaryBehind) {
    sqtest::withEachTemporaryKind([](bool) {
        std::string dir = sqtest::makeTempDir("atomic");
        std::string path = dir + "/keep.txt";
        ASSERT_TRUE(writeFileAtomic(path, "old"));

        bool written = true;
        sqtest::withFileSizeLimit(64, [&] { written = writeFileAtomic(path, std::string(4096, 'x')); });

        EXPECT_FALSE(written);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("old"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
        EXPECT_FALSE(writeFileAtomic(dir + "/no-such-folder/x.txt", "x"));
    });
}

// Two writers of one file each have their own temporary file (a named one shows in the folder);
// the target changes only at a commit, and a writer dropped uncommitted leaves nothing behind.
TEST(AtomicFileTest, atomicWritersAreInvisibleUntilCommitted) {
    sqtest::withEachTemporaryKind([](bool named) {
        const std::string dir = sqtest::makeTempDir("writer");
        const std::string path = dir + "/f.qvx";
        ASSERT_TRUE(writeFileAtomic(path, "old"));
        {
            AtomicFileWriter dropped(path);
            dropped.write("never");
            AtomicFileWriter kept(path);
            kept.write("ne");
            kept.write("w");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), named ? 3 : 1);
            EXPECT_EQ(readFileBytes(path), std::optional<std::string>("old"));
            EXPECT_TRUE(kept.commit());
        }
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("new"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    });
}

// Pieces of any size come out in the order written, whether they are gathered in memory first or
// are large enough to go to the file at once.
TEST(AtomicFileTest, piecesOfAnySizeComeOutInTheOrderWritten) {
    const std::string dir = sqtest::makeTempDir("pieces");
    AtomicFileWriter writer(dir + "/report.pdf");
    std::string expected;
    char letter = 'a';
    for (const size_t size : {1, 70000, 3, 65536, 65535, 2, 65531, 10}) {
        const std::string piece(size, letter++);
        writer.write(piece);
        expected += piece;
    }
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFileBytes(dir + "/report.pdf"), expected);
}

// The temporary file's name, and that of the copy a save in place keeps, do not grow with the
// target's: any name the folder takes can be written, by rename or in place, and a name too long
// for the folder fails before anything is written. The copy's name is the file's with
// ".sonoquant-backup" added, up to the longest name a folder takes (255 bytes); a longer one keeps
// the first 238 bytes of the file's name.
TEST(AtomicFileTest, anyNameTheFolderTakesCanBeWrittenAtomically) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("longname");
        for (const size_t length : {1, 237, 238, 239, 254, 255}) {
            for (const bool inPlace : {false, true}) {
                SCOPED_TRACE(std::to_string(length) + " bytes" + (inPlace ? ", in place" : ""));
                const std::string name(length, 'r');
                const std::string path = dir + "/" + name;
                ASSERT_TRUE(writeFileAtomic(path, "old"));
                if (inPlace) {
                    ASSERT_EQ(::link(path.c_str(), (dir + "/second").c_str()), 0);
                }
                const sqtest::ScopedWriteSwitches switches;
                std::set<std::string> copies;  // the names beside the file while the copy goes
                switches->before = [&](WriteCall call, int) {
                    if (call != WriteCall::RemoveName) return 0;
                    for (const std::string& beside : namesIn(dir))
                        if (beside != name && beside != "second" && !isTemporaryName(beside))
                            copies.insert(beside);
                    return 0;
                };
                std::string reason;
                EXPECT_TRUE(writeFileAtomic(path, "new", &reason)) << reason;
                if (inPlace) {
                    EXPECT_EQ(copies, std::set<std::string>{name.substr(0, 238) + ".sonoquant-backup"});
                } else {
                    EXPECT_EQ(copies, std::set<std::string>{});
                }
                EXPECT_EQ(readFileBytes(path), std::optional<std::string>("new"));
                if (inPlace) {
                    EXPECT_EQ(readFileBytes(dir + "/second"), std::optional<std::string>("new"));
                }
                EXPECT_EQ(namesIn(dir).size(), inPlace ? 2u : 1u);
                fs::remove(path);
                fs::remove(dir + "/second");
            }
        }

        AtomicFileWriter tooLong(dir + "/" + std::string(256, 'r'));
        tooLong.write("x");
        EXPECT_FALSE(tooLong.commit());
        EXPECT_EQ(tooLong.error(), ENAMETOOLONG);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
    });
}

// Pipes, devices and sockets, at the name or at the end of its links, are refused before anything
// is written, with the reason, and everything in the folder stays as it was; so are folders and
// links that lead round in a circle.
TEST(AtomicFileTest, aWriteOverAnythingButARegularFileIsRefusedAndLeavesItAsItIs) {
    using namespace sqtest;
    struct Refused : SpecialFile {
        std::string reason;
    };
    const std::string notRegular = "Not a regular file";
    std::vector<Refused> cases = pipesAndDeviceNodesAs<Refused>(notRegular);
    cases.push_back({{"a socket", [](auto&, auto& path) { return makeSocket(path); }}, notRegular});
    cases.push_back({{"a link to a link to a device node",
                      [](auto& dir, auto& path) {
                          return makeDeviceNode(dir + "/null") && makeLink("null", dir + "/second") &&
                                 makeLink("second", path);
                      },
                      true},
                     notRegular});
    cases.push_back(
        {{"a folder", [](auto&, auto& path) { return fs::create_directory(path); }}, std::strerror(EISDIR)});
    cases.push_back({{"a link to itself", [](auto&, auto& path) { return makeLink("out.qvx", path); }},
                     std::strerror(ELOOP)});
    cases.push_back({{"links in a circle",
                      [](auto& dir, auto& path) {
                          return makeLink("other", path) && makeLink("out.qvx", dir + "/other");
                      }},
                     std::strerror(ELOOP)});
    const auto expectRefused = [](const Refused& c, const std::string& dir, const std::string& path) {
        const auto before = nodesIn(dir);

        std::string reason;
        EXPECT_FALSE(writeFileAtomic(path, "new", &reason));
        EXPECT_EQ(reason, c.reason);
        AtomicFileWriter writer(path);
        EXPECT_TRUE(writer.failed());  // before a byte is written
        writer.write("new");
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(fileErrorText(writer.error()), c.reason);

        EXPECT_EQ(nodesIn(dir), before);
    };
    forEachSpecialFile(cases, freshFolder("refused", "out.qvx"), expectRefused);
}

// A pipe that takes the name while the file is being written is found at the commit.
TEST(AtomicFileTest, aPipeThatTakesTheNameDuringTheWriteIsLeftAsItIs) {
    const std::string dir = sqtest::makeTempDir("late");
    const std::string path = dir + "/out.qvx";
    AtomicFileWriter writer(path);
    writer.write("new");
    ASSERT_TRUE(sqtest::makeFifo(path));
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(writer.error(), kNotRegularFile);
    EXPECT_EQ(nodesIn(dir), (std::map<std::string, NodeAt>{{"out.qvx", NodeAt{S_IFIFO, 0, {}}}}));
}

// A write that may only create a file leaves whatever is at the name, a regular file included, and
// also one that comes while it writes.
TEST(AtomicFileTest, aWriteThatOnlyCreatesLeavesAFileThatIsThereOrComesMeanwhile) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("create");
        const std::string path = dir + "/ControlSetting.ini";
        std::string reason;
        EXPECT_TRUE(writeFileAtomic(path, "first", &reason, WriteMode::CreateOnly)) << reason;
        EXPECT_FALSE(writeFileAtomic(path, "second", &reason, WriteMode::CreateOnly));
        EXPECT_EQ(reason, std::strerror(EEXIST));
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("first"));

        ASSERT_EQ(::unlink(path.c_str()), 0);
        AtomicFileWriter late(path, WriteMode::CreateOnly);
        late.write("late");
        std::ofstream(path) << "meanwhile";
        EXPECT_FALSE(late.commit());
        EXPECT_EQ(late.error(), EEXIST);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("meanwhile"));
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"ControlSetting.ini"});
    });
}

// Where a rename cannot be guarded, a last look and a plain rename still put the file in place over
// a regular file, with its mode, a link puts it where nothing is, and a pipe that took the name
// during the write is refused.
TEST(AtomicFileTest, whereARenameCannotBeGuardedALastLookAndAPlainRenamePutTheFileInPlace) {
    const sqtest::ScopedWriteSwitches switches;
    switches->renameFlags = EINVAL;
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("unguarded");
        const std::string path = dir + "/out.qvx";
        std::string reason;
        EXPECT_TRUE(writeFileAtomic(path, "old", &reason)) << reason;
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_TRUE(writeFileAtomic(path, "new", &reason)) << reason;
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("new"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);

        AtomicFileWriter late(path);
        late.write("newer");
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_TRUE(sqtest::makeFifo(path));
        EXPECT_FALSE(late.commit());
        EXPECT_EQ(late.error(), kNotRegularFile);
        EXPECT_EQ(nodesIn(dir), (std::map<std::string, NodeAt>{{"out.qvx", NodeAt{S_IFIFO, 0, {}}}}));
    });
}

// What stands at a name, for a test's expectation: "nothing", "a pipe", or a regular file's bytes.
std::string describe(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    return readFileBytes(path).value_or("unreadable");
}

// Every answer that a file system or a kernel gives the writer's system calls leads it to a whole
// write by its own fallback, with the same guarantees: a new file, one replaced with its mode, a
// create-only write refused where a file is and made where none is, nothing left beside them; and
// the kind of temporary file that system allows. A file system that can neither guard a rename nor
// make a hard link cannot keep a create-only write's promise, which it then refuses; and an error
// that is no such answer fails every write with its reason and leaves the old file.
TEST(AtomicFileTest, everyAnswerAFileSystemOrKernelMayGiveLeadsToAWholeWriteThroughItsFallback) {
    const struct {
        const char* what;
        WriteSwitches answers;
        bool named = false;       // the temporary files have names
        int error = 0;            // every write fails with it
        int createOnlyError = 0;  // a create-only write where nothing is fails with it
    } cases[] = {
        {"no unnamed files (EOPNOTSUPP)", {.unnamedFiles = EOPNOTSUPP}, true},
        {"no unnamed files, as a kernel before them (EISDIR)", {.unnamedFiles = EISDIR}, true},
        {"no unnamed files (EINVAL)", {.unnamedFiles = EINVAL}, true},
        {"no /proc", {.procFs = ENOENT}, true},
        {"no /proc, and descriptors named only through it",
         {.procFs = ENOENT, .linkDescriptor = ENOENT},
         true},
        {"descriptors named only through /proc (ENOENT)", {.linkDescriptor = ENOENT}},
        {"descriptors named only through /proc (EPERM)", {.linkDescriptor = EPERM}},
        {"no rename flags (EINVAL)", {.renameFlags = EINVAL}},
        {"no renameat2 (ENOSYS)", {.renameFlags = ENOSYS}},
        {"neither unnamed files nor rename flags", {.unnamedFiles = EOPNOTSUPP, .renameFlags = EINVAL}, true},
        {"neither unnamed files, rename flags nor hard links",
         {.unnamedFiles = EOPNOTSUPP, .hardLinks = EPERM, .renameFlags = EINVAL},
         true,
         0,
         EPERM},
        {"neither unnamed files, rename flags nor hard links (EOPNOTSUPP)",
         {.unnamedFiles = EOPNOTSUPP, .hardLinks = EOPNOTSUPP, .renameFlags = EINVAL},
         true,
         0,
         EOPNOTSUPP},
        {"unnamed files that fail for another reason", {.unnamedFiles = EIO}, false, EIO},
        {"a disk that takes no new file", {.createFault = ENOSPC}, false, ENOSPC},
        {"a folder that takes no further name", {.hardLinks = ENOSPC}, false, ENOSPC},
        {"a file whose flush fails", {.fileFlush = EIO}, false, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sqtest::ScopedWriteSwitches switches(c.answers);
        std::set<WriteCall> creates;
        switches->before = [&](WriteCall call, int) {
            if (call == WriteCall::CreateNamed || call == WriteCall::CreateUnnamed) creates.insert(call);
            return 0;
        };
        const std::string dir = sqtest::makeTempDir("answers");
        const std::string path = dir + "/out.qvx";
        std::string reason;
        if (c.error != 0) {
            std::ofstream(path) << "old";
            EXPECT_FALSE(writeFileAtomic(dir + "/new.qvx", "new", &reason));
            EXPECT_EQ(reason, std::strerror(c.error));
            EXPECT_FALSE(writeFileAtomic(path, "new", &reason));
            EXPECT_EQ(reason, std::strerror(c.error));
            EXPECT_EQ(readFileBytes(path), std::optional<std::string>("old"));
            EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.qvx"});
            continue;
        }
        EXPECT_TRUE(writeFileAtomic(path, "old", &reason)) << reason;
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        EXPECT_TRUE(writeFileAtomic(path, "new", &reason)) << reason;
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("new"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(creates.contains(WriteCall::CreateNamed), c.named);

        EXPECT_FALSE(writeFileAtomic(path, "again", &reason, WriteMode::CreateOnly));
        EXPECT_EQ(reason, std::strerror(EEXIST));
        reason.clear();
        EXPECT_EQ(writeFileAtomic(dir + "/created.ini", "created", &reason, WriteMode::CreateOnly),
                  c.createOnlyError == 0);
        EXPECT_EQ(reason, c.createOnlyError == 0 ? "" : std::strerror(c.createOnlyError));
        std::set<std::string> expected{"out.qvx"};
        if (c.createOnlyError == 0) expected.insert("created.ini");
        EXPECT_EQ(namesIn(dir), expected);
    }
}

// A file put where nothing stood replaces nothing, also where renames cannot be guarded: a name
// that comes just before the file takes its place refuses a write that only creates, and makes one
// that may replace look again, which then refuses a pipe. Whatever came stays as it is.
TEST(AtomicFileTest, aNameThatComesJustBeforeANewFileTakesItsPlaceIsNotReplaced) {
    const struct {
        const char* what;
        WriteMode mode;
        bool pipe;
        std::string reason;
        std::string left;
    } cases[] = {
        {"a file, for a write that only creates", WriteMode::CreateOnly, false, std::strerror(EEXIST),
         "meanwhile"},
        {"a pipe, for a write that may replace", WriteMode::Replace, true, "Not a regular file", "a pipe"},
    };
    for (const int renameFlags : {0, EINVAL}) {
        SCOPED_TRACE(renameFlags == 0 ? "renames that replace nothing" : "no rename flags");
        const sqtest::ScopedWriteSwitches switches;
        switches->renameFlags = renameFlags;
        sqtest::withEachTemporaryKind([&](bool) {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                const std::string dir = sqtest::makeTempDir("meanwhile");
                const std::string path = dir + "/ControlSetting.ini";
                bool came = false;
                switches->before = [&](WriteCall call, int) {
                    const bool placing = call == WriteCall::LinkName || call == WriteCall::Rename;
                    if (!placing || came) return 0;
                    came = true;
                    if (c.pipe)
                        EXPECT_TRUE(sqtest::makeFifo(path));
                    else
                        std::ofstream(path) << "meanwhile";
                    return 0;
                };
                std::string reason;
                EXPECT_FALSE(writeFileAtomic(path, "mine", &reason, c.mode));
                switches->before = nullptr;
                EXPECT_TRUE(came);
                EXPECT_EQ(reason, c.reason);
                EXPECT_EQ(describe(path), c.left);
                EXPECT_EQ(namesIn(dir), std::set<std::string>{"ControlSetting.ini"});
            }
        });
    }
}

// The same file: one device, one inode, as a descriptor and a path show it.
bool isFileOf(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named);
}

// The first bytes of the file open as `fd`.
std::string bytesOf(int fd) {
    std::string bytes(64, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

// A save that said it succeeded outlives a power loss: the temporary file is flushed after the last
// change of its owner, attributes, ACL, mode and links, and before it takes the name, so that the
// name never leads to a file not on disk; then the folder itself is flushed, through a descriptor of
// that folder, once the file has its place and no other name. A flush of the file that fails fails
// the write with its reason; a flush of the folder that fails once the new bytes are on disk at the
// name fails no write, of a new file or over an old one, but is told as a warning that names the
// file.
TEST(AtomicFileTest, aSaveFlushesTheFileAfterItsLastChangeThenItsPlaceThenTheFolder) {
    const std::set<WriteCall> changes = {WriteCall::TakeAccess, WriteCall::LinkDescriptor,
                                         WriteCall::LinkThroughProc};
    sqtest::withEachTemporaryKind([&](bool named) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(replacing ? "over an old file" : "a new file");
            const std::string dir = sqtest::makeTempDir("flush");
            const std::string path = dir + "/out.qvx";
            if (replacing) {
                ASSERT_TRUE(writeFileAtomic(path, "old"));
            }
            const sqtest::ScopedWriteSwitches switches;
            std::vector<std::string> order;
            std::string written = "new";  // what the file at the name holds once it has its place
            const auto note = [&](const std::string& what) {
                if (order.empty() || order.back() != what) order.push_back(what);
            };
            switches->before = [&](WriteCall call, int fd) {
                if (changes.contains(call)) note(bytesOf(fd) == "new" ? "change" : "change of another");
                if (call == WriteCall::FlushFile) note(bytesOf(fd) == "new" ? "flush file" : "flush another");
                if (call == WriteCall::Rename || call == WriteCall::LinkName) note("place");
                if (call == WriteCall::FlushFolder)
                    note(isFileOf(fd, dir) && describe(path) == written &&
                                 namesIn(dir) == std::set<std::string>{"out.qvx"}
                             ? "flush folder"
                             : "flush folder too early or another");
                return 0;
            };
            std::string reason;
            EXPECT_TRUE(writeFileAtomic(path, "new", &reason)) << reason;
            std::vector<std::string> expected{"change", "flush file", "place", "flush folder"};
            // A new file in a named temporary file has all it needs from its creation.
            if (named && !replacing) expected.erase(expected.begin());
            EXPECT_EQ(order, expected);

            order.clear();
            if (!replacing) fs::remove(path);
            switches->folderFlush = EIO;
            written = "newer";
            AtomicFileWriter unflushed(path);
            unflushed.write("newer");
            EXPECT_TRUE(unflushed.commit());
            EXPECT_EQ(unflushed.warning().cause, sq::RefusalCause::NameNotFlushed);
            EXPECT_EQ(unflushed.warning().error, EIO);
            EXPECT_EQ(unflushed.warning().subject, path);
            EXPECT_EQ(order.back(), "flush folder");
            EXPECT_EQ(describe(path), "newer");
            EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.qvx"});

            switches->folderFlush = 0;
            switches->fileFlush = EIO;
            EXPECT_FALSE(writeFileAtomic(path, "newest", &reason));
            EXPECT_EQ(reason, std::strerror(EIO));
            EXPECT_EQ(describe(path), "newer");
            EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.qvx"});
        }
    });
}

// A folder that its user may write and search but not read (a drop box) cannot be opened for its
// flush: the whole file system that holds it is flushed instead, and the write goes on as
// elsewhere, a failed flush included.
TEST(AtomicFileTest, aFolderThatCannotBeReadIsFlushedWithItsWholeFileSystem) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNoOtherUser;
    const sqtest::ReachableTempDir reachable;
    const std::string box = reachable.path() + "/box";
    ASSERT_TRUE(fs::create_directory(box));
    ASSERT_EQ(::chown(box.c_str(), sqtest::kOtherUser, sqtest::kOtherUser), 0);
    ASSERT_EQ(::chmod(box.c_str(), 0333), 0);
    const sqtest::UserIds owner{sqtest::kOtherUser, sqtest::kOtherUser, {}};
    const sqtest::ScopedWriteSwitches switches;
    std::vector<WriteCall> flushes;
    switches->before = [&](WriteCall call, int) {
        if (call == WriteCall::FlushFolder || call == WriteCall::FlushFileSystem) flushes.push_back(call);
        return 0;
    };
    const auto write = [&](const std::string& bytes) {
        return sqtest::runAs(owner, [&] {
            std::string reason;
            const bool written = writeFileAtomic(box + "/survey.qvx", bytes, &reason);
            const bool wholeFileSystem = flushes == std::vector<WriteCall>{WriteCall::FlushFileSystem};
            return !wholeFileSystem ? 254 : written ? 0 : reason == std::strerror(EIO) ? EIO : 253;
        });
    };
    EXPECT_EQ(write("new"), 0);
    EXPECT_EQ(write("newer"), 0);
    // Once the new bytes have the name, a flush that fails fails no write.
    switches->folderFlush = EIO;
    EXPECT_EQ(write("newest"), 0);
    EXPECT_EQ(readFileBytes(box + "/survey.qvx"), std::optional<std::string>("newest"));
}

// A link keeps pointing at the file it names: the new content goes to the file the link points at.
TEST(AtomicFileTest, writingThroughALinkReplacesTheFileItPointsAt) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("link");
        std::filesystem::create_directory(dir + "/real");
        ASSERT_TRUE(writeFileAtomic(dir + "/real/report.pdf", "old"));
        std::filesystem::create_symlink("real/report.pdf", dir + "/report.pdf");
        ASSERT_TRUE(writeFileAtomic(dir + "/report.pdf", "new"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "/report.pdf"));
        EXPECT_EQ(readFileBytes(dir + "/real/report.pdf"), std::optional<std::string>("new"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"), {}), 1);
    });
}

// A link that leads nowhere is written as a plain write writes it: the file it points at is made
// and the link stays. Where that file cannot be made, the write fails and nothing changes.
TEST(AtomicFileTest, aLinkThatLeadsNowhereGetsTheFileItPointsAt) {
    const struct {
        const char* what;
        std::string link;    // from dir/out.qvx
        std::string second;  // from dir/second, when not empty
        std::string file;    // what gets written, relative to dir; empty: nothing
        std::string reason;
    } cases[] = {
        {"a relative link", "new.qvx", "", "new.qvx", ""},
        {"a link into a folder", "sub/new.qvx", "", "sub/new.qvx", ""},
        {"a link to a link", "second", "sub/new.qvx", "sub/new.qvx", ""},
        {"a link into a missing folder", "missing/new.qvx", "", "", std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = sqtest::makeTempDir("dangling");
        fs::create_directory(dir + "/sub");
        ASSERT_TRUE(sqtest::makeLink(c.link, dir + "/out.qvx"));
        if (!c.second.empty()) {
            ASSERT_TRUE(sqtest::makeLink(c.second, dir + "/second"));
        }
        const auto before = nodesIn(dir);

        std::string reason;
        EXPECT_EQ(writeFileAtomic(dir + "/out.qvx", "new", &reason), c.file.size() > 0);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(sqtest::nodeAt(dir + "/out.qvx"), before.at("out.qvx"));
        if (!c.file.empty()) {
            EXPECT_EQ(readFileBytes(dir + "/" + c.file), std::optional<std::string>("new"));
            EXPECT_EQ(namesIn(dir + "/sub").size(), c.file.starts_with("sub/") ? 1u : 0u);
        } else {
            EXPECT_EQ(nodesIn(dir), before);
            EXPECT_TRUE(fs::is_empty(dir + "/sub"));
        }
    }
}

// A private file stays private: the new file has the old one's mode, and, where the process may
// give them (root), its owner and group. A new file gets the mode a plain create gives. A file that
// nobody may write is written only by whom the system lets write it anyway (root).
TEST(AtomicFileTest, theNewFileKeepsTheOldFilesModeAndOwner) {
    std::vector<mode_t> modes{0600, 0640, 0604, 0755, 02750};
    if (::geteuid() == 0) modes.insert(modes.end(), {0444, 04755});
    sqtest::withEachTemporaryKind([&](bool) {
        const std::string dir = sqtest::makeTempDir("mode");
        const std::string path = dir + "/private.qvx";
        for (const mode_t mode : modes) {
            SCOPED_TRACE(mode);
            ASSERT_TRUE(writeFileAtomic(path, "old"));
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            ASSERT_TRUE(writeFileAtomic(path, "new"));
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
        }
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
            ASSERT_TRUE(writeFileAtomic(path, "newer"));
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, nobody);
            EXPECT_EQ(st.st_gid, nobody);
        }
        const mode_t mask = sqtest::currentUmask();
        ASSERT_TRUE(writeFileAtomic(dir + "/fresh.qvx", "new"));
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/fresh.qvx").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    });
}

// A writer in a child process that the system kills after 70 KB have gone to its temporary file.
void killWriterMidWrite(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFileWriter file(path);
        file.write(std::string(70 * 1024, 'x'));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

void makeOlder(const std::string& path, int seconds) {
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Killed writers leave no temporary files to pile up: an unnamed one disappears with its process;
// a named one is removed by the next write in its folder once it is older than a few minutes.
TEST(AtomicFileTest, temporaryFilesOfKilledWritersDoNotPileUp) {
    sqtest::withEachTemporaryKind([](bool named) {
        const std::string dir = sqtest::makeTempDir("killed");
        const std::string path = dir + "/record.qvx";
        ASSERT_TRUE(writeFileAtomic(path, "old"));
        for (int kill = 0; kill < 3; ++kill) killWriterMidWrite(path);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("old"));

        std::set<std::string> left = namesIn(dir);
        left.erase("record.qvx");
        EXPECT_EQ(left.size(), named ? 3u : 0u);
        for (const std::string& name : left) makeOlder(dir + "/" + name, kStaleTemporaryAgeSeconds + 60);
        ASSERT_TRUE(writeFileAtomic(dir + "/other.qvx", "other"));
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"other.qvx", "record.qvx"}));
    });
}

// Only a writer's own leftovers go, whichever kind of temporary file the writer itself uses (an
// unnamed one takes a name for a moment when it replaces a file): a regular file named as they are,
// of this user, older than a few minutes and locked by no living writer. Nothing else in the folder
// is touched or opened in a way that could wait; a user's own ".sq-" file and one of the form older
// versions used are left alone.
TEST(AtomicFileTest, aWriteRemovesOnlyStaleUnlockedTemporaryFilesOfItsUser) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("sweep");
        const int stale = kStaleTemporaryAgeSeconds + 60;
        const auto file = [&](const std::string& name, int age) {
            std::ofstream(dir + "/" + name) << "partial";
            makeOlder(dir + "/" + name, age);
            return true;
        };
        int lockFd = -1;
        const struct {
            const char* name;
            std::function<bool()> make;
            bool removed;
        } cases[] = {
            {".sonoquant-tmp-Ab12Cd", [&] { return file(".sonoquant-tmp-Ab12Cd", stale); }, true},
            {".sonoquant-tmp-Zy98Xw", [&] { return file(".sonoquant-tmp-Zy98Xw", stale); }, true},
            {".sonoquant-tmp-Fresh1", [&] { return file(".sonoquant-tmp-Fresh1", 10); }, false},
            {".sonoquant-tmp-Locked",
             [&] {
                 file(".sonoquant-tmp-Locked", stale);
                 lockFd = ::open((dir + "/.sonoquant-tmp-Locked").c_str(), O_RDONLY | O_CLOEXEC);
                 return ::flock(lockFd, LOCK_EX) == 0;
             },
             false},
            {".sonoquant-tmp-Others",
             [&] {
                 file(".sonoquant-tmp-Others", stale);
                 return ::geteuid() != 0 ||
                        ::chown((dir + "/.sonoquant-tmp-Others").c_str(), 65534, 65534) == 0;
             },
             ::geteuid() != 0},
            {".sonoquant-tmp-Link01",
             [&] {
                 file("linked", stale);
                 sqtest::makeLink("linked", dir + "/.sonoquant-tmp-Link01");
                 makeOlder(dir + "/.sonoquant-tmp-Link01", stale);
                 return true;
             },
             false},
            {".sonoquant-tmp-Folder", [&] { return fs::create_directory(dir + "/.sonoquant-tmp-Folder"); },
             false},
            {".sonoquant-tmp-Ab12Cde", [&] { return file(".sonoquant-tmp-Ab12Cde", stale); }, false},
            {".sonoquant-tmp-Ab_2Cd", [&] { return file(".sonoquant-tmp-Ab_2Cd", stale); }, false},
            {"sonoquant-tmp-Ab12Cd", [&] { return file("sonoquant-tmp-Ab12Cd", stale); }, false},
            {".sq-backup", [&] { return file(".sq-backup", stale); }, false},
            {"survey.qvx.sonoquant-backup", [&] { return file("survey.qvx.sonoquant-backup", stale); },
             false},
            {".sq-Ab12Cd", [&] { return file(".sq-Ab12Cd", stale); }, false},
            {"report.pdf", [&] { return file("report.pdf", stale); }, false},
        };
        for (const auto& c : cases) ASSERT_TRUE(c.make()) << c.name;

        ASSERT_TRUE(writeFileAtomic(dir + "/record.qvx", "new"));

        for (const auto& c : cases)
            EXPECT_EQ(fs::exists(fs::symlink_status(dir + "/" + c.name)), !c.removed) << c.name;
        EXPECT_TRUE(fs::exists(dir + "/linked"));
        ::close(lockFd);
    });
}

// A writer that opens a pipe for writing, from a thread of its own, and waits there for a reader.
class BlockedPipeWriter {
public:
    explicit BlockedPipeWriter(std::string path) : m_path(std::move(path)) {
        m_thread = std::thread([this] {
            m_tid = ::gettid();
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
            m_opened = true;
            if (fd >= 0) ::close(fd);
        });
        waitUntilInOpen();
    }
    ~BlockedPipeWriter() { release(); }
    BlockedPipeWriter(const BlockedPipeWriter&) = delete;
    BlockedPipeWriter& operator=(const BlockedPipeWriter&) = delete;

    // Its open has returned: a reader came.
    [[nodiscard]] bool opened() const { return m_opened; }

    // Comes as the reader it waits for, and waits for it to go.
    void release() {
        if (!m_thread.joinable()) return;
        const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        if (reader >= 0) ::close(reader);
    }

private:
    // Until the thread sits in its open, as the system shows it. The naps are counted rather than
    // the clock read, so that a machine that holds the test for a while does not cut the wait short;
    // their number only ends a hang.
    void waitUntilInOpen() const {
        for (int nap = 0; nap < 60000; ++nap) {
            if (const pid_t tid = m_tid) {
                std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
                long number = -1;
                if (syscall >> number && (number == SYS_openat || number == SYS_open)) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string m_path;
    std::atomic<pid_t> m_tid{0};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// The sweep opens no pipe, whatever its name and age: a process blocked writing into one stays
// blocked, so nothing it writes is taken from it.
TEST(AtomicFileTest, theSweepLeavesAProcessBlockedWritingIntoAPipeBlocked) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("sweep-pipe");
        const int stale = kStaleTemporaryAgeSeconds + 60;
        std::vector<std::unique_ptr<BlockedPipeWriter>> writers;
        const std::vector<std::string> names = {".sonoquant-tmp-Pipe01", ".sq-Pipe01"};
        for (const std::string& name : names) {
            ASSERT_TRUE(sqtest::makeFifo(dir + "/" + name));
            makeOlder(dir + "/" + name, stale);
            writers.push_back(std::make_unique<BlockedPipeWriter>(dir + "/" + name));
        }

        ASSERT_TRUE(writeFileAtomic(dir + "/record.qvx", "new"));

        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_FALSE(writers[i]->opened()) << names[i];
            writers[i]->release();
            EXPECT_EQ(sqtest::nodeAt(dir + "/" + names[i]), (NodeAt{S_IFIFO, 0, {}})) << names[i];
        }
    });
}

// Who owns a shared folder and a link or file in it, and whether the writer takes it: only in a
// folder that is sticky and writable for all is another user's refused.
struct SharedFolderCase {
    std::string what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t owner;
    bool trusted;
};

std::vector<SharedFolderCase> sharedFolderCases(const std::string& thing) {
    const uid_t other = sqtest::kOtherUser;
    const uid_t self = ::geteuid();
    return {
        {"another user's " + thing + " in a sticky folder for all", 01777, self, other, false},
        {"the writer's own " + thing + " there", 01777, self, self, true},
        {"a " + thing + " of the folder's owner there", 01777, other, other, true},
        {"another user's " + thing + " in a folder for all, not sticky", 0777, self, other, true},
        {"another user's " + thing + " in a sticky folder for its group", 01775, self, other, true},
    };
}

// In a folder where everyone may make names and only their owners remove them (sticky and
// world-writable, as /tmp), a link is followed only when it belongs to the writer or to the
// folder's owner; one that another user put there is refused with the system's reason and the file
// behind it stays as it was. Elsewhere anyone's link is followed.
TEST(AtomicFileTest, aLinkAnotherUserPutInASharedStickyFolderIsNotFollowed) {
    for (const SharedFolderCase& c : sharedFolderCases("link")) {
        SCOPED_TRACE(c.what);
        const bool followed = c.trusted;
        const std::string dir = sqtest::makeTempDir("sticky");
        const std::string shared = dir + "/shared";
        const std::string behind = dir + "/behind.qvx";
        const std::string link = shared + "/survey.qvx";
        ASSERT_TRUE(fs::create_directory(shared));
        ASSERT_TRUE(writeFileAtomic(behind, "old"));
        ASSERT_TRUE(sqtest::makeLink(behind, link));
        if (::lchown(link.c_str(), c.owner, c.owner) != 0 ||
            ::chown(shared.c_str(), c.folderOwner, c.folderOwner) != 0)
            GTEST_SKIP() << "giving a link or a folder to another user (chown) needs root";
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);

        std::string reason;
        EXPECT_EQ(writeFileAtomic(link, "new", &reason), followed);
        EXPECT_EQ(reason, followed ? "" : std::strerror(EACCES));
        EXPECT_EQ(sqtest::writeTargetError(link), followed ? 0 : EACCES);
        EXPECT_EQ(readFileBytes(behind), std::optional<std::string>(followed ? "new" : "old"));
        EXPECT_EQ(sqtest::nodeAt(link), (NodeAt{S_IFLNK, 0, behind}));
        EXPECT_EQ(namesIn(shared), std::set<std::string>{"survey.qvx"});
    }
}

// The kernel's answer to opening `path` for writing, as it resolves the path for every program: 0,
// or its error. Nothing is made or changed.
int kernelOpenError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// A link that stands for a folder on the way to the file is followed as the kernel follows it for
// every program on the machine, under the system's own fs.protected_symlinks: in a shared sticky
// folder another user's link is refused where that setting says so, and followed where it does not.
// The path may reach it in any form, and through a link of the writer's own at the end.
TEST(AtomicFileTest, aFolderLinkOnTheWayIsFollowedAsTheKernelFollowsIt) {
    const std::string dir = sqtest::makeTempDir("sticky");
    const std::string shared = dir + "/shared";
    const std::string elsewhere = dir + "/elsewhere";
    const std::string viaLink = shared + "/surveys/survey.qvx";
    ASSERT_TRUE(fs::create_directory(shared));
    ASSERT_TRUE(fs::create_directory(elsewhere));
    ASSERT_TRUE(writeFileAtomic(elsewhere + "/survey.qvx", "old"));
    ASSERT_TRUE(sqtest::makeLink("../elsewhere", shared + "/surveys"));
    ASSERT_TRUE(sqtest::makeLink(shared + "/surveys/survey.qvx", dir + "/mine.qvx"));
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_TRUE(writeFileAtomic(viaLink, "own link"));
    EXPECT_EQ(readFileBytes(elsewhere + "/survey.qvx"), std::optional<std::string>("own link"));
    if (::lchown((shared + "/surveys").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a link to another user (lchown) needs root";

    for (const std::string& path :
         {viaLink, dir + "/./shared/../shared/surveys/./survey.qvx", dir + "/mine.qvx"}) {
        SCOPED_TRACE(path);
        const int kernel = kernelOpenError(path);
        std::string reason;
        EXPECT_EQ(writeFileAtomic(path, path, &reason), kernel == 0);
        EXPECT_EQ(reason, kernel == 0 ? "" : std::strerror(kernel));
        EXPECT_EQ(sqtest::writeTargetError(path), kernel);
        EXPECT_EQ(readFileBytes(elsewhere + "/survey.qvx"),
                  std::optional<std::string>(kernel == 0 ? path : "own link"));
        EXPECT_EQ(namesIn(elsewhere), std::set<std::string>{"survey.qvx"});
        if (kernel == 0) writeFileAtomic(elsewhere + "/survey.qvx", "own link");
    }
}

// Temporary files anywhere below `dir`.
std::vector<std::string> temporariesBelow(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (isTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
    return found;
}

// Once the writer has resolved its folder, whoever may rename it can no longer redirect the write:
// a folder on the path swapped for a link to another folder, after the first look or in the very
// moment before the file takes its place, leaves the other folder as it was. The file lands in the
// folder resolved, under whatever name that has by then, and nothing is left anywhere.
TEST(AtomicFileTest, aFolderSwappedForALinkOnceResolvedCannotRedirectTheWrite) {
    for (const WriteCall swapBefore : {WriteCall::CreateUnnamed, WriteCall::Rename}) {
        SCOPED_TRACE(swapBefore == WriteCall::Rename ? "swapped just before the file takes its place"
                                                     : "swapped after the first look");
        sqtest::withEachTemporaryKind([&](bool) {
            const std::string dir = sqtest::makeTempDir("swap");
            const std::string theirs = dir + "/theirs";
            const std::string mine = dir + "/private";
            ASSERT_TRUE(fs::create_directory(theirs));
            ASSERT_TRUE(fs::create_directory(mine));
            ASSERT_TRUE(writeFileAtomic(mine + "/out", "private"));
            ASSERT_TRUE(writeFileAtomic(theirs + "/out", "old"));
            const auto swap = [&] {
                fs::rename(theirs, dir + "/away");
                fs::create_directory_symlink(mine, theirs);
            };
            const sqtest::ScopedWriteSwitches switches;
            switches->before = [&](WriteCall call, int) {
                const bool now = call == swapBefore ||
                                 (swapBefore == WriteCall::CreateUnnamed && call == WriteCall::CreateNamed);
                if (now && !fs::exists(dir + "/away")) swap();
                return 0;
            };
            std::string reason;
            EXPECT_TRUE(writeFileAtomic(theirs + "/out", "written", &reason)) << reason;
            EXPECT_TRUE(fs::is_symlink(theirs));
            EXPECT_EQ(readFileBytes(dir + "/away/out"), std::optional<std::string>("written"));
            EXPECT_EQ(readFileBytes(mine + "/out"), std::optional<std::string>("private"));
            EXPECT_EQ(namesIn(mine), std::set<std::string>{"out"});
            EXPECT_EQ(temporariesBelow(dir), std::vector<std::string>{});
        });
    }
}

// In a shared sticky folder a file that belongs to neither the writer nor the folder's owner is not
// written over: the write is refused with the system's reason and the file stays as it was. Its
// owner put it there, and could have chosen its name to be given the writer's data.
TEST(AtomicFileTest, anotherUsersFileInASharedStickyFolderIsNotWrittenOver) {
    for (const SharedFolderCase& c : sharedFolderCases("file")) {
        SCOPED_TRACE(c.what);
        const bool replaced = c.trusted;
        const std::string shared = sqtest::makeTempDir("sticky-file");
        const std::string path = shared + "/survey.qvx";
        ASSERT_TRUE(writeFileAtomic(path, "theirs"));
        ASSERT_EQ(::chmod(path.c_str(), 0646), 0);
        if (::chown(path.c_str(), c.owner, c.owner) != 0 ||
            ::chown(shared.c_str(), c.folderOwner, c.folderOwner) != 0)
            GTEST_SKIP() << "giving a file or a folder to another user (chown) needs root";
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);

        std::string reason;
        EXPECT_EQ(writeFileAtomic(path, "mine", &reason), replaced);
        EXPECT_EQ(reason, replaced ? "" : std::strerror(EACCES));
        EXPECT_EQ(sqtest::writeTargetError(path), replaced ? 0 : EACCES);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>(replaced ? "mine" : "theirs"));
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_mode & 07777, 0646u);
        EXPECT_EQ(namesIn(shared), std::set<std::string>{"survey.qvx"});
    }
}

// Another user puts a file of their own, set-id and open to all, at the name again and again while
// the writer writes there. A write that succeeds has put the writer's own file in place, with the
// mode of a new file; one that meets the planted file is refused. The writer's data never comes out
// in the other user's file, nor with its mode.
TEST(AtomicFileTest, aFileAnotherUserPlantsDuringWritesIsNeverAdopted) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNoOtherUser;
    sqtest::withEachTemporaryKind([](bool) {
        const sqtest::ReachableTempDir reachable;
        const std::string shared = reachable.path() + "/shared";
        ASSERT_TRUE(fs::create_directory(shared));
        const std::string path = shared + "/survey.qvx";
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        sqtest::OtherUserLoop planter;
        const char* name = path.c_str();
        ASSERT_TRUE(planter.start([=] {
            const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) return;
            ::fchmod(fd, 04777);
            ::close(fd);
            ::unlink(name);
        }));
        const mode_t newFileMode = 0666 & ~sqtest::currentUmask();
        int written = 0;
        int refused = 0;
        int adopted = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (written + refused < 200 || std::chrono::steady_clock::now() < deadline) {
            std::string reason;
            if (!writeFileAtomic(path, "mine", &reason)) {
                ++refused;
                // The other user's file, or one at the name each time the writer's was to take it.
                EXPECT_TRUE(reason == std::strerror(EACCES) || reason == std::strerror(EEXIST)) << reason;
                continue;
            }
            ++written;
            // Only the writer removes its own file from the sticky folder.
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid() ||
                (st.st_mode & 07777) != newFileMode ||
                readFileBytes(path) != std::optional<std::string>("mine"))
                ++adopted;
            ::unlink(path.c_str());
        }
        planter.stop();
        const std::string counts =
            std::to_string(written) + " written, " + std::to_string(refused) + " refused";
        EXPECT_EQ(adopted, 0) << counts;
        EXPECT_GT(written, 0) << counts;
        EXPECT_GT(refused, 0) << counts;
        std::set<std::string> left = namesIn(shared);
        left.erase("survey.qvx");
        EXPECT_EQ(left, std::set<std::string>{}) << counts;
    });
}

// A file with other names (hard links) is written in place, as cp, a shell's redirect and an
// editor's save write it: each of its names shows the new bytes, it stays the same file with its
// mode, and nothing is left beside it.
TEST(AtomicFileTest, aFileWithOtherNamesIsWrittenInPlaceForEachOfThem) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string dir = sqtest::makeTempDir("names");
        const std::string original = dir + "/original.qvx";
        const std::string second = dir + "/sub/second.qvx";
        ASSERT_TRUE(fs::create_directory(dir + "/sub"));
        ASSERT_TRUE(writeFileAtomic(original, "old"));
        ASSERT_EQ(::chmod(original.c_str(), 0640), 0);
        ASSERT_EQ(::link(original.c_str(), second.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(original.c_str(), &before), 0);

        std::string reason;
        ASSERT_TRUE(writeFileAtomic(second, "new", &reason)) << reason;
        EXPECT_EQ(readFileBytes(original), std::optional<std::string>("new"));
        EXPECT_EQ(readFileBytes(second), std::optional<std::string>("new"));
        struct stat after {};
        ASSERT_EQ(::stat(second.c_str(), &after), 0);
        EXPECT_TRUE(sameFile(before, after));
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"original.qvx", "sub"}));
        EXPECT_EQ(namesIn(dir + "/sub"), std::set<std::string>{"second.qvx"});
    });
}

// However few descriptors a process has left, a write makes its file whole, with the mode a plain
// create gives, or is refused with the reason and leaves nothing: a new file never comes out with
// another mode.
TEST(AtomicFileTest, aWriteWithFewDescriptorsLeftIsWholeOrRefusedAndGivesANewFileNoOtherMode) {
    const mode_t created = 0666 & ~sqtest::currentUmask();
    constexpr int kRefusedOtherwise = 252;
    constexpr int kOtherMode = 253;
    sqtest::withEachTemporaryKind([&](bool) {
        int written = 0;
        int refused = 0;
        for (int spare = 0; spare <= 8; ++spare) {
            SCOPED_TRACE(std::to_string(spare) + " descriptors left");
            const std::string dir = sqtest::makeTempDir("descriptors");
            const std::string path = dir + "/new.qvx";
            const int result = sqtest::runInChild([&] {
                const rlimit limit{256, 256};
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return kRefusedOtherwise;
                std::vector<int> taken;
                for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
                for (int i = 0; i < spare && !taken.empty(); ++i, taken.pop_back()) ::close(taken.back());
                std::string reason;
                const bool ok = writeFileAtomic(path, "new", &reason);
                for (const int fd : taken) ::close(fd);
                struct stat st {};
                if (ok)
                    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == created ? 0 : kOtherMode;
                return reason == std::strerror(EMFILE) ? EMFILE : kRefusedOtherwise;
            });
            ASSERT_TRUE(result == 0 || result == EMFILE) << result;
            ++(result == 0 ? written : refused);
            EXPECT_EQ(namesIn(dir), result == 0 ? std::set<std::string>{"new.qvx"} : std::set<std::string>{});
        }
        EXPECT_GT(written, 0);
        EXPECT_GT(refused, 0);
    });
}

// Makes every later call of umask end the process, where the system allows such a filter.
bool forbidUmask() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_umask, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// The umask is process-wide: setting it, even for a moment to read it, gives a file that another
// thread creates meanwhile the wrong mode. A fresh process in which umask may not be called writes
// a new file with the mode a plain create gives.
TEST(AtomicFileTest, aNewFilesModeComesFromTheUmaskWithoutSettingIt) {
    const pid_t probe = ::fork();
    if (probe == 0) ::_exit(forbidUmask() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "no seccomp filter can be set here";

    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process that has written nothing yet
    const std::string path = sqtest::makeTempDir("umask") + "/new.qvx";
    const mode_t expected = 0666 & ~sqtest::currentUmask();
    const auto writeUnderFilter = [&] {
        if (!forbidUmask()) ::_exit(3);
        struct stat st {};
        const bool written = writeFileAtomic(path, "new") && ::stat(path.c_str(), &st) == 0;
        ::_exit(written && (st.st_mode & 07777) == expected ? 0 : 2);
    };
    EXPECT_EXIT(writeUnderFilter(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sq
