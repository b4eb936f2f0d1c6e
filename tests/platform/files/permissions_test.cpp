// A save acts with the user's own rights on the file and changes nobody's access to it: a file the
// user may not write is refused; a new file gets what a plain create by the same user gives in that
// folder, a default ACL included; a file that replaces another keeps that one's ACL and user
// attributes; and a file the new one cannot be exactly (a colleague's, one of a group the user is
// not in, one whose ACL cannot be copied) is written in place, keeping owner, group and access, with
// its old bytes kept beside it until the new ones are on disk. The cases act as several users of one
// team, which needs root; they skip where the file system keeps no ACLs or user attributes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/fill_in.h"
#include "platform/refusal_words.h"
#include "platform/text_file.h"
#include "support/acl_files.h"
#include "support/child_process.h"
#include "support/other_user.h"
#include "support/temporary_kinds.h"
#include "support/test_support.h"
#include "support/write_switches.h"
#include "support/write_target.h"

namespace sq {
namespace {

namespace fs = std::filesystem;
using sqtest::UserIds;

// A team and its people, known only by their numbers.
constexpr gid_t kTeam = 64100;
constexpr gid_t kOtherGroup = 64104;  // a group the member is not in
const UserIds kMember{64101, 64101, {kTeam}};
const UserIds kColleague{64102, 64102, {kTeam}};
const UserIds kOtherMember{64103, 64103, {kTeam}};
const UserIds kRoot{0, 0, {}};

// The errno of opening `path` as `user` with `flags`: 0 when it opens.
int openErrorAs(const UserIds& user, const std::string& path, int flags) {
    return sqtest::runAs(user, [&] {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    });
}

// 0 when `user` could write `path` through the writer, else the system's error number it gave (254
// for one beyond them).
int writeErrorAs(const UserIds& user, const std::string& path, const std::string& bytes) {
    return sqtest::runAs(user, [&] {
        AtomicFileWriter writer(path);
        writer.write(bytes);
        if (writer.commit()) return 0;
        return writer.error() < 254 ? writer.error() : 254;
    });
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A folder of `owner` and `group` with `mode`, in a folder everyone may reach, for the cases of one
// test; `skip` says why where the test cannot run here.
struct TeamFolder {
    sqtest::ReachableTempDir reachable;
    std::string path;
    std::string skip;
    bool made = false;

    TeamFolder(uid_t owner, gid_t group, mode_t mode) : path(reachable.path() + "/team") {
        skip = ::geteuid() != 0 ? sqtest::kNoOtherUser : sqtest::whyNoAclsOrUserAttributes(reachable.path());
        made = skip.empty() && fs::create_directory(path) && ::chown(path.c_str(), owner, group) == 0 &&
               ::chmod(path.c_str(), mode) == 0;
    }
};

// A file of `owner` and `group` with `mode` and `bytes`.
void makeFile(const std::string& path, uid_t owner, gid_t group, mode_t mode, const std::string& bytes) {
    ASSERT_TRUE(writeFileAtomic(path, bytes));
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A member saves a file new in a folder and makes one with a plain create beside it: the two have
// one owner, group, mode and ACL, whatever decides them there: a team folder's default ACL (which
// gives the team write access and others nothing, where the umask would give the team read access
// only and others read access), or, without one, the umask.
TEST(FilePermissionsTest, aNewFileGetsWhatAPlainCreateByTheSameUserGivesInItsFolder) {
    const struct {
        const char* what;
        std::string defaultAcl;  // "": none
        mode_t umask;
        mode_t plainMode;
        int teamWrites;  // the error of another member's open for writing
    } cases[] = {
        {"a team folder with a default ACL", "u::rwx,g::rwx,g:64100:rwx,m::rwx,o::---", 022, 0660, 0},
        {"a team folder without one", "", 027, 0640, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TeamFolder team(0, kTeam, 02770);
        if (!team.skip.empty()) GTEST_SKIP() << team.skip;
        ASSERT_TRUE(team.made);
        if (!c.defaultAcl.empty()) {
            ASSERT_TRUE(sqtest::setAcl(team.path, c.defaultAcl, ACL_TYPE_DEFAULT));
        }
        sqtest::withEachTemporaryKind([&](bool) {
            const std::string plain = team.path + "/plain.qvx";
            const std::string saved = team.path + "/saved.qvx";
            fs::remove(plain);
            fs::remove(saved);
            ASSERT_EQ(sqtest::runAs(kMember,
                                    [&] {
                                        ::umask(c.umask);
                                        const int fd =
                                            ::open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                                        if (fd < 0) return errno;
                                        ::close(fd);
                                        return writeFileAtomic(saved, "survey") ? 0 : 254;
                                    }),
                      0);
            const struct stat plainSt = statOf(plain);
            const struct stat savedSt = statOf(saved);
            ASSERT_EQ(plainSt.st_mode & 07777, c.plainMode);
            EXPECT_EQ(savedSt.st_mode & 07777, plainSt.st_mode & 07777);
            EXPECT_EQ(sqtest::aclText(saved), sqtest::aclText(plain));
            EXPECT_EQ(savedSt.st_uid, plainSt.st_uid);
            EXPECT_EQ(savedSt.st_gid, plainSt.st_gid);
            EXPECT_EQ(openErrorAs(kOtherMember, saved, O_WRONLY), c.teamWrites);
        });
    }
}

// A private file that its owner shares with a colleague through its ACL (0600 and u:colleague:rw,
// which shows as 0660) keeps the ACL and its user attributes after a save, by its owner or by root:
// the colleague keeps the grant and the owning group, which had none, gets none. Where the ACL
// cannot be copied, the file is written in place and keeps it all. Attributes of other name spaces
// are not copied.
TEST(FilePermissionsTest, aSavedFileKeepsItsAclAndUserAttributesAndGrantsNoMoreThanBefore) {
    const std::string shared = "u::rw-,u:64102:rw-,g::---,m::rw-,o::---";
    const std::string readOnly = "u::r--,u:64102:r--,g::---,m::r--,o::---";
    const struct {
        const char* what;
        UserIds saver;
        std::string acl;
        int accessCopy;  // what giving the old file's access answers
        mode_t modeAfter;
        int colleagueAccess;  // what the ACL grants the colleague: O_RDWR, or O_RDONLY
        bool inPlace;
        std::string trustedAfter;  // "": none
    } cases[] = {
        {"saved by its owner", kMember, shared, 0, 0660, O_RDWR, false, ""},
        {"saved by root", kRoot, shared, 0, 0660, O_RDWR, false, ""},
        {"a read-only file saved by root", kRoot, readOnly, 0, 0440, O_RDONLY, false, ""},
        {"the ACL cannot be copied", kMember, shared, ENOSPC, 0660, O_RDWR, true, "not copied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TeamFolder folder(kMember.uid, kMember.gid, 0755);
        if (!folder.skip.empty()) GTEST_SKIP() << folder.skip;
        ASSERT_TRUE(folder.made);
        sqtest::withEachTemporaryKind([&](bool) {
            const std::string path = folder.path + "/survey.qvx";
            ASSERT_TRUE(writeFileAtomic(path, "old"));
            ASSERT_EQ(::chown(path.c_str(), kMember.uid, kTeam), 0);
            ASSERT_TRUE(sqtest::setAcl(path, c.acl));
            ASSERT_TRUE(sqtest::setUserAttribute(path, "user.site", "north gate"));
            ASSERT_TRUE(sqtest::setUserAttribute(path, "trusted.site", "not copied"));
            const struct stat before = statOf(path);

            const sqtest::ScopedWriteSwitches switches;
            switches->accessCopy = c.accessCopy;
            ASSERT_EQ(writeErrorAs(c.saver, path, "new"), 0);

            EXPECT_EQ(readFileBytes(path), std::optional<std::string>("new"));
            EXPECT_EQ(sqtest::aclText(path), c.acl);
            const struct stat st = statOf(path);
            EXPECT_EQ(sameFile(st, before), c.inPlace);
            EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
            EXPECT_EQ(st.st_uid, kMember.uid);
            EXPECT_EQ(st.st_gid, kTeam);
            EXPECT_EQ(sqtest::userAttribute(path, "user.site"), std::optional<std::string>("north gate"));
            const std::optional<std::string> trusted = sqtest::userAttribute(path, "trusted.site");
            EXPECT_EQ(trusted.value_or(""), c.trustedAfter);
            EXPECT_EQ(openErrorAs(kOtherMember, path, O_RDONLY), EACCES);
            EXPECT_EQ(openErrorAs(kColleague, path, c.colleagueAccess), 0);
            EXPECT_EQ(namesIn(folder.path), std::set<std::string>{"survey.qvx"});
            fs::remove(path);
        });
    }
}

// A save does nothing the user could not do with a plain save: a file the user may not write, a
// colleague's or the user's own read-only one, is refused before a byte is written and stays as it
// was, as the kernel refuses the user's own open of it for writing. Root, whom the kernel lets
// write any file, may.
TEST(FilePermissionsTest, aFileTheUserMayNotWriteIsRefusedBeforeAByteIsWritten) {
    const struct {
        const char* what;
        UserIds owner;
        mode_t mode;
        UserIds saver;
        int error;
    } cases[] = {
        {"a colleague's file that the team may read", kColleague, 0644, kMember, EACCES},
        {"the member's own read-only file", kMember, 0444, kMember, EACCES},
        {"a colleague's read-only file, saved by root", kColleague, 0444, kRoot, 0},
        {"a colleague's file that the team may write", kColleague, 0664, kMember, 0},
    };
    const TeamFolder team(0, kTeam, 02775);
    if (!team.skip.empty()) GTEST_SKIP() << team.skip;
    ASSERT_TRUE(team.made);
    const sqtest::PlainRefusalWords words;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = team.path + "/survey.qvx";
        makeFile(path, c.owner.uid, kTeam, c.mode, "theirs");
        const struct stat before = statOf(path);

        EXPECT_EQ(openErrorAs(c.saver, path, O_WRONLY), c.error);  // the kernel's own verdict
        const std::string expected = c.error == 0 ? "" : "file " + path + " is read-only";
        const int written = sqtest::runAs(c.saver, [&] {
            if (sqtest::writeTargetError(path) != c.error) return 250;
            AtomicFileWriter writer(path);
            if (writer.error() != c.error) return 251;  // before a byte is written
            writer.write("mine");
            if (writer.commit()) return 0;
            return refusalText(writer.refusal()) == expected ? writer.error() : 252;
        });
        EXPECT_EQ(written, c.error);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>(c.error == 0 ? "mine" : "theirs"));
        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(namesIn(team.path), std::set<std::string>{"survey.qvx"});
        fs::remove(path);
    }
}

// A file the user may write but not read can neither be given to a new file as it is nor be kept
// safe while it is written in place: it is refused at the first look, saying so, and stays as it
// was.
TEST(FilePermissionsTest, aFileTheUserMayWriteButNotReadIsRefusedAndLeftAsItIs) {
    const TeamFolder team(0, kTeam, 02775);
    if (!team.skip.empty()) GTEST_SKIP() << team.skip;
    ASSERT_TRUE(team.made);
    const std::string path = team.path + "/survey.qvx";
    makeFile(path, kColleague.uid, kTeam, 0620, "theirs");
    const sqtest::PlainRefusalWords words;
    EXPECT_EQ(sqtest::runAs(kMember,
                            [&] {
                                if (sqtest::writeTargetError(path) != EACCES) return 250;
                                AtomicFileWriter writer(path);
                                if (writer.error() != EACCES) return 251;  // before a byte is written
                                writer.write("mine");
                                if (writer.commit()) return 0;
                                return refusalText(writer.refusal()) == "file " + path + " is write-only"
                                           ? writer.error()
                                           : 252;
                            }),
              EACCES);
    EXPECT_EQ(readFileBytes(path), std::optional<std::string>("theirs"));
    EXPECT_EQ(statOf(path).st_uid, kColleague.uid);
    EXPECT_EQ(namesIn(team.path), std::set<std::string>{"survey.qvx"});
}

// A file that the new one cannot be exactly keeps being what it was: a colleague's that the member
// may write (through the team's bits, or a grant of the ACL), or the member's own of a group the
// member is not in, is written in place, with its owner, group, mode and ACL, so that the colleague
// may still write it and nobody of the member's group gains access. A file the new one can be
// exactly is replaced by rename, as before. Nothing is left beside either.
TEST(FilePermissionsTest, aFileTheNewOneCannotBeExactlyIsWrittenInPlaceKeepingWhoMayUseIt) {
    const std::string granted = "u::rw-,u:64101:rw-,g::r--,m::rw-,o::---";
    const struct {
        const char* what;
        UserIds owner;
        gid_t group;
        mode_t mode;
        std::string acl;  // "": none
        bool inPlace;
        int ownerWrites;  // the error of the owner's open for writing afterwards
        int otherReads;   // the error of another team member's open for reading afterwards
    } cases[] = {
        {"a colleague's file the team may write", kColleague, kTeam, 0664, "", true, 0, 0},
        {"a colleague's file with a grant for the member", kColleague, kColleague.gid, 0660, granted, true, 0,
         EACCES},
        {"the member's own file of a group the member is not in", kMember, kOtherGroup, 0660, "", true, 0,
         EACCES},
        {"the member's own file of the team", kMember, kTeam, 0640, "", false, 0, 0},
    };
    const TeamFolder team(0, kTeam, 02775);
    if (!team.skip.empty()) GTEST_SKIP() << team.skip;
    ASSERT_TRUE(team.made);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sqtest::withEachTemporaryKind([&](bool) {
            const std::string path = team.path + "/survey.qvx";
            makeFile(path, c.owner.uid, c.group, c.mode, "theirs");
            if (!c.acl.empty()) {
                ASSERT_TRUE(sqtest::setAcl(path, c.acl));
            }
            const struct stat before = statOf(path);
            const std::string aclBefore = sqtest::aclText(path);

            ASSERT_EQ(writeErrorAs(kMember, path, "mine"), 0);

            EXPECT_EQ(readFileBytes(path), std::optional<std::string>("mine"));
            const struct stat after = statOf(path);
            EXPECT_EQ(sameFile(before, after), c.inPlace);
            EXPECT_EQ(after.st_uid, c.owner.uid);
            EXPECT_EQ(after.st_gid, c.group);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            EXPECT_EQ(sqtest::aclText(path), aclBefore);
            EXPECT_EQ(openErrorAs(c.owner, path, O_WRONLY), c.ownerWrites);
            EXPECT_EQ(openErrorAs(kOtherMember, path, O_RDONLY), c.otherReads);
            EXPECT_EQ(namesIn(team.path), std::set<std::string>{"survey.qvx"});
            fs::remove(path);
        });
    }
}

// What stands at `path`: its bytes, or "nothing".
std::string bytesAt(const std::string& path) {
    return fs::exists(path) ? readFileBytes(path).value_or("unreadable") : "nothing";
}

// Whether the descriptor `fd` holds the file at `path`.
bool isFileOf(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named);
}

// Whether the file at `path` is private to its owner: no access for its group, named users or
// others (with an ACL, the group bits of the mode are its mask).
bool isPrivate(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0;
}

// A file with a second name, which a save writes in place; its copy's path.
std::string makeInPlaceTarget(const std::string& path, const std::string& bytes) {
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    EXPECT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
    return path + ".sonoquant-backup";
}

// The plain words (write_target.h) of a copy of `path` that stands in the way of its save.
std::string plainWordsOfCopyInTheWay(const std::string& path) {
    return "copy\n" + path + ".sonoquant-backup\nof\n" + path + "\nin the way";
}

// A save in place that stops at any moment, the process killed between any two of its steps or in
// the middle of a copy, leaves the old file whole, or the new one, or, while the file may be
// neither, the whole copy of the old bytes beside it. Whatever stands at the copy's name is that
// whole copy, private to the user: a copy cut short never does. A copy left so is never lost: the
// next save in place is refused and names it.
TEST(FilePermissionsTest, aSaveInPlaceKilledAtAnyStepLeavesTheOldFileTheNewOneOrTheCopy) {
    const std::string old(200000, 'o');
    const std::string mine(150000, 'n');
    const auto named = [&](const std::string& bytes) {
        return bytes == old         ? "the old bytes"
               : bytes == mine      ? "the new bytes"
               : bytes == "nothing" ? bytes
                                    : "others (" + std::to_string(bytes.size()) + " bytes)";
    };
    sqtest::withEachTemporaryKind([&](bool) {
        bool completed = false;
        int cutFiles = 0;  // kills midway through the new bytes, which leave the file cut
        for (int step = 1; !completed && step < 100; ++step) {
            for (const bool midway : {false, true}) {
                SCOPED_TRACE("killed " + std::string(midway ? "midway through" : "before") + " step " +
                             std::to_string(step));
                const std::string dir = sqtest::makeTempDir("killed");
                const std::string path = dir + "/survey.qvx";
                const std::string copy = makeInPlaceTarget(path, old);
                const int result = sqtest::runInChild([&] {
                    int calls = 0;
                    writeSwitches().before = [&](WriteCall call, int fd) {
                        if (++calls != step) return 0;
                        // A part of the bytes copied, as a kill in the middle of the copy leaves
                        // them: the old bytes into the copy, the new ones into the file.
                        if (midway && call == WriteCall::CopyContent)
                            (void)::pwrite(fd, (isFileOf(fd, path) ? mine : old).data(), 70000, 0);
                        ::raise(SIGKILL);
                        return 0;
                    };
                    return writeFileAtomic(path, mine) ? 0 : 1;
                });
                completed = result == 0;
                const std::string left = named(bytesAt(path));
                const std::string kept = named(bytesAt(copy));
                EXPECT_TRUE(kept == "nothing" || kept == "the old bytes") << kept;
                if (kept != "nothing") {
                    EXPECT_TRUE(isPrivate(copy));
                }
                if (left != "the old bytes") {
                    EXPECT_TRUE(left == "the new bytes" || kept == "the old bytes") << left << ", " << kept;
                }
                if (left == "others (200000 bytes)") ++cutFiles;
                if (kept == "nothing") continue;
                const sqtest::PlainRefusalWords words;
                std::string reason;
                EXPECT_FALSE(writeFileAtomic(path, "later", &reason));
                EXPECT_EQ(reason, plainWordsOfCopyInTheWay(path));
                EXPECT_EQ(named(bytesAt(path)), left);
                EXPECT_EQ(named(bytesAt(copy)), kept);
            }
        }
        EXPECT_TRUE(completed);
        EXPECT_EQ(cutFiles, 1);
    });
}

// What stands at the copy's name and whose it is, as the next save in place tells it: the user's own
// copy, another user's copy (private to them), or something that is no copy at all. It is never
// opened, followed or changed.
TEST(FilePermissionsTest, whatStandsAtTheCopysNameIsToldAsWhatItIsAndWhoseItIs) {
    const TeamFolder team(0, kTeam, 02775);
    if (!team.skip.empty()) GTEST_SKIP() << team.skip;
    ASSERT_TRUE(team.made);
    const std::string path = team.path + "/survey.qvx";
    const std::string copy = path + ".sonoquant-backup";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"the member's own copy", [&] { makeFile(copy, kMember.uid, kTeam, 0600, "older"); },
         plainWordsOfCopyInTheWay(path)},
        {"a colleague's copy, private to them", [&] { makeFile(copy, kColleague.uid, kTeam, 0600, "older"); },
         plainWordsOfCopyInTheWay(path) + ", 64102's"},
        {"a link", [&] { ASSERT_EQ(::symlink("survey.qvx", copy.c_str()), 0); },
         "name\n" + copy + "\nof the copy of\n" + path + "\ntaken"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(copy.c_str(), 0666), 0); },
         "name\n" + copy + "\nof the copy of\n" + path + "\ntaken"},
    };
    const sqtest::PlainRefusalWords words;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFile(path, kColleague.uid, kTeam, 0664, "theirs");  // written in place by the member
        c.make();
        struct stat before {};
        ASSERT_EQ(::lstat(copy.c_str(), &before), 0);
        const int result = sqtest::runAs(kMember, [&] {
            std::string reason;
            if (writeFileAtomic(path, "mine", &reason)) return 0;
            return reason == c.reason ? 1 : 2;
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>("theirs"));
        struct stat after {};
        ASSERT_EQ(::lstat(copy.c_str(), &after), 0);
        EXPECT_TRUE(sameFile(before, after));
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        EXPECT_EQ(namesIn(team.path), (std::set<std::string>{"survey.qvx", "survey.qvx.sonoquant-backup"}));
        fs::remove(copy);
        fs::remove(path);
    }
}

// Something put at the copy's name in the very moment before the copy takes it is never replaced,
// however the file system lets the copy take a name: the save is refused, saying what stands there,
// and the file and what came are left as they are.
TEST(FilePermissionsTest, aNameThatComesJustBeforeTheCopyTakesItIsLeftAndRefusesTheSave) {
    const struct {
        const char* what;
        WriteSwitches answers;
    } kinds[] = {
        {"renames that replace nothing", {}},
        {"hard links, where renames cannot be guarded", {.renameFlags = EINVAL}},
        {"a last look, without hard links or unnamed files either",
         {.unnamedFiles = EOPNOTSUPP, .hardLinks = EPERM, .renameFlags = EINVAL}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string dir = sqtest::makeTempDir("copyname");
        const std::string path = dir + "/survey.qvx";
        const std::string copy = makeInPlaceTarget(path, "old");
        const sqtest::ScopedWriteSwitches switches(kind.answers);
        const sqtest::PlainRefusalWords words;
        switches->before = [&](WriteCall call, int) {
            if ((call == WriteCall::Rename || call == WriteCall::LinkName) && !fs::exists(copy))
                std::ofstream(copy) << "meanwhile";
            return 0;
        };
        std::string reason;
        EXPECT_FALSE(writeFileAtomic(path, "new", &reason));
        EXPECT_EQ(reason, plainWordsOfCopyInTheWay(path));
        EXPECT_EQ(bytesAt(path), "old");
        EXPECT_EQ(bytesAt(copy), "meanwhile");
        EXPECT_EQ(namesIn(dir),
                  (std::set<std::string>{"survey.qvx", "survey.qvx.second", "survey.qvx.sonoquant-backup"}));
    }
}

// The bytes of the file open as `fd`, up to 64 KiB.
std::string bytesOf(int fd) {
    std::string bytes(64 * 1024, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

// While a save in place writes, the file's old bytes are always somewhere on disk: the copy holds
// them and is flushed before it takes its name, and it stands there, whole and flushed, when the new
// bytes go into the file and when they are flushed; it goes only after that, and the folder is
// flushed after its removal, before the save says it succeeded, so that a power loss cannot bring
// back the copy of a save that ended. A removal that fails, or whose flush fails, fails no save: the
// file holds the new bytes, on disk, and the writer names the copy it may have left.
TEST(FilePermissionsTest, aSaveInPlaceKeepsTheCopyUntilTheNewBytesAreOnDiskAndFlushesItsRemoval) {
    const struct {
        const char* what;
        int removeName;  // what the copy's removal answers
        int laterFlush;  // what the folder's flush after it answers
        bool copyLeft;
        std::string left;  // what the writer says it left, in plain words (%1 the file, %2 the copy)
    } cases[] = {
        {"a save that ends", 0, 0, false, ""},
        {"a copy that cannot be removed", EIO, 0, true,
         std::string("%1\nwritten, but ") + std::strerror(EIO) + ", copy left:\n%2"},
        {"a removal whose flush fails", 0, EIO, false,
         std::string("%1\nwritten, but ") + std::strerror(EIO) + ", copy may come back:\n%2"},
    };
    sqtest::withEachTemporaryKind([&](bool) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string dir = sqtest::makeTempDir("order");
            const std::string path = dir + "/survey.qvx";
            const std::string copy = makeInPlaceTarget(path, "old bytes");
            const sqtest::ScopedWriteSwitches switches;
            const sqtest::PlainRefusalWords words;
            switches->removeName = c.removeName;
            std::vector<std::string> order;
            bool removed = false;
            switches->before = [&](WriteCall call, int fd) {
                const bool copyWhole = bytesAt(copy) == "old bytes" && isPrivate(copy);
                const bool intoFile = isFileOf(fd, path);
                if (call == WriteCall::FlushFile && !intoFile)
                    order.push_back(bytesOf(fd) == "old bytes" ? "flush copy" : "flush a copy not whole");
                if (call == WriteCall::Rename || call == WriteCall::LinkName)
                    order.push_back(fs::exists(copy) ? "copy named again" : "copy takes its name");
                if (call == WriteCall::CopyContent && intoFile)
                    order.push_back(copyWhole ? "new bytes in" : "no copy");
                if (call == WriteCall::FlushFile && intoFile)
                    order.push_back(copyWhole ? "flush file" : "no copy");
                if (call == WriteCall::RemoveName) {
                    order.push_back("remove copy");
                    removed = true;
                }
                if (call == WriteCall::FlushFolder || call == WriteCall::FlushFileSystem) {
                    order.push_back(removed ? "flush folder" : "flush folder with the copy");
                    if (removed) return c.laterFlush;
                }
                return 0;
            };
            AtomicFileWriter writer(path);
            writer.write("new bytes");
            EXPECT_TRUE(writer.commit()) << refusalText(writer.refusal());
            std::vector<std::string> expected{
                "flush copy",   "copy takes its name", "flush folder with the copy",
                "new bytes in", "flush file",          "remove copy",
                "flush folder"};
            if (c.removeName != 0) expected.pop_back();  // nothing was removed to flush
            EXPECT_EQ(order, expected);
            EXPECT_EQ(bytesAt(path), "new bytes");
            EXPECT_EQ(bytesAt(copy), c.copyLeft ? "old bytes" : "nothing");
            EXPECT_EQ(writer.hasWarning() ? refusalText(writer.warning()) : "", fillIn(c.left, {path, copy}));
        }
    });
}

// Nothing a save makes beside a file it replaces grants more than the user alone: a temporary file
// that is to replace a private file, a named one included, stays private until it has that file's
// access, and the copy a save in place keeps is private from its making to its removal, whatever
// the umask says of new files.
TEST(FilePermissionsTest, whatASaveMakesBesideAPrivateFileIsPrivateAtEveryStep) {
    const mode_t umask = ::umask(022);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced by rename");
        sqtest::withEachTemporaryKind([&](bool) {
            const std::string dir = sqtest::makeTempDir("private");
            const std::string path = dir + "/survey.qvx";
            if (inPlace) {
                makeInPlaceTarget(path, "old");
            } else {
                ASSERT_TRUE(writeFileAtomic(path, "old"));
            }
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
            const sqtest::ScopedWriteSwitches switches;
            std::set<std::string> open;  // names beside the file that others could open
            int calls = 0;
            switches->before = [&](WriteCall, int) {
                ++calls;
                for (const std::string& name : namesIn(dir))
                    if (name.starts_with(".sonoquant-tmp-") || name.ends_with(".sonoquant-backup"))
                        if (!isPrivate(dir + "/" + name)) open.insert(name);
                return 0;
            };
            std::string reason;
            EXPECT_TRUE(writeFileAtomic(path, "new", &reason)) << reason;
            EXPECT_GT(calls, 3);
            EXPECT_EQ(open, std::set<std::string>{});
            EXPECT_EQ(statOf(path).st_mode & 07777, 0600u);
        });
    }
    ::umask(umask);
}

// What the steps of a save in place answer, in their order; 0 where a step succeeds.
struct InPlaceAnswers {
    int copyBytes = 0;     // the old bytes into the copy
    int copyFlush = 0;     // the flush of the copy, before it takes its name
    int nameFlush = 0;     // the folder's flush once the copy has its name
    int newBytes = 0;      // the new bytes into the file (a part of them is written)
    int fileFlush = 0;     // the file's flush after them
    int restore = 0;       // putting the old bytes back
    int restoreFlush = 0;  // the file's flush after that
    int removal = 0;       // the copy's removal
    int removalFlush = 0;  // the folder's flush after it
};

// A save in place whose new bytes cannot all be written or flushed puts the old ones back and says
// that the file is unchanged, and why; where even that fails, the copy of the old bytes stays beside
// the file and the message names it. A copy that may stay beside a file whose old bytes are back
// whole, or were never touched (its removal failed, or the folder's flush after it), is named.
TEST(FilePermissionsTest, aSaveInPlaceThatFailsMidwayPutsTheOldBytesBackOrNamesTheirCopy) {
    const std::string noSpace = std::strerror(ENOSPC);
    const std::string io = std::strerror(EIO);
    const std::string notWhole = "%1\nnot whole: " + noSpace + ", old content in\n%2";
    const std::string unchanged = "%1\nunchanged: ";
    const struct {
        const char* what;
        InPlaceAnswers answers;
        std::string reason;  // in plain words: %1 the file, %2 the copy
        bool copyLeft;
        bool fileOld;  // the file holds its old bytes
    } cases[] = {
        {"the new bytes do not fit, the old ones put back",
         {.newBytes = ENOSPC},
         unchanged + noSpace,
         false,
         true},
        {"the new bytes not flushed, the old ones put back", {.fileFlush = EIO}, unchanged + io, false, true},
        {"the old bytes cannot be put back", {.newBytes = ENOSPC, .restore = EIO}, notWhole, true, false},
        {"the old bytes put back, not flushed",
         {.newBytes = ENOSPC, .restoreFlush = EIO},
         notWhole,
         true,
         false},
        {"the old bytes put back, the copy not removed",
         {.newBytes = ENOSPC, .removal = EIO},
         unchanged + noSpace + ", copy left:\n%2",
         true,
         true},
        {"the old bytes put back, the copy's removal not flushed",
         {.newBytes = ENOSPC, .removalFlush = EIO},
         unchanged + noSpace + ", copy left:\n%2",
         false,
         true},
        {"the new bytes not flushed, the copy not removed",
         {.fileFlush = EIO, .removal = EIO},
         unchanged + io + ", copy left:\n%2",
         true,
         true},
        {"the copy does not fit", {.copyBytes = ENOSPC}, noSpace, false, true},
        {"the copy not flushed", {.copyFlush = EIO}, io, false, true},
        {"the copy's name not flushed, the copy then removed",
         {.nameFlush = EIO},
         unchanged + io,
         false,
         true},
        {"the copy's name not flushed, the copy not removed",
         {.nameFlush = EIO, .removal = EIO},
         unchanged + io + ", copy left:\n%2",
         true,
         true},
        {"the copy's name not flushed, nor its removal",
         {.nameFlush = EIO, .removalFlush = EIO},
         unchanged + io + ", copy left:\n%2",
         false,
         true},
    };
    const sqtest::PlainRefusalWords words;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = sqtest::makeTempDir("midway");
        const std::string path = dir + "/survey.qvx";
        const std::string copy = makeInPlaceTarget(path, "old bytes");
        const sqtest::ScopedWriteSwitches switches;
        switches->removeName = c.answers.removal;
        int copies = 0;
        int folderFlushes = 0;
        switches->before = [&](WriteCall call, int fd) {
            const InPlaceAnswers& a = c.answers;
            switch (call) {
                case WriteCall::CopyContent:
                    ++copies;
                    if (copies == 2 && a.newBytes != 0) {
                        EXPECT_EQ(::pwrite(fd, "NEW", 3, 0), 3);
                    }
                    return copies == 1 ? a.copyBytes : copies == 2 ? a.newBytes : a.restore;
                case WriteCall::FlushFile:  // after the copy's bytes, the new ones, or the old ones back
                    return copies == 1 ? a.copyFlush : copies == 2 ? a.fileFlush : a.restoreFlush;
                case WriteCall::FlushFolder:
                case WriteCall::FlushFileSystem:
                    return ++folderFlushes == 1 ? a.nameFlush : a.removalFlush;
                default:
                    return 0;
            }
        };
        std::string reason;
        EXPECT_FALSE(writeFileAtomic(path, "new bytes", &reason));
        EXPECT_EQ(reason, fillIn(c.reason, {path, copy}));
        EXPECT_EQ(bytesAt(copy), c.copyLeft ? "old bytes" : "nothing");
        if (c.fileOld) {
            EXPECT_EQ(bytesAt(path), "old bytes");
        }
        EXPECT_EQ(namesIn(dir), (c.copyLeft ? std::set<std::string>{"survey.qvx", "survey.qvx.second",
                                                                    "survey.qvx.sonoquant-backup"}
                                            : std::set<std::string>{"survey.qvx", "survey.qvx.second"}));
    }
}

}  // namespace
}  // namespace sq
