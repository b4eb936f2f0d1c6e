// A save changes nobody's access to the data: a new file gets what a plain create by the same user
// gives in that folder, a default ACL included, and a file that replaces another keeps that one's
// ACL and user attributes, or, where they cannot be copied, grants no more than it did. The cases
// act as several users of one team, which needs root; they skip where the file system keeps no
// ACLs or user attributes.
#include "platform/file_permissions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "support/acl_files.h"
#include "support/other_user.h"
#include "support/temporary_kinds.h"
#include "support/write_switches.h"

namespace sq {
namespace {

namespace fs = std::filesystem;
using sqtest::UserIds;

// A team and its people, known only by their numbers.
constexpr gid_t kTeam = 64100;
const UserIds kMember{64101, 64101, {kTeam}};
const UserIds kColleague{64102, 64102, {}};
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

// A member saves a file new in a folder and makes one with a plain create beside it: the two have
// one owner, group, mode and ACL, whatever decides them there: a team folder's default ACL (which
// gives the team write access and others nothing, where the umask would give the team read access
// only and others read access), or, without one, the umask. A named temporary file that cannot be
// given a plain create's ACL gets its mode, the group bits within the mask.
TEST(FilePermissionsTest, aNewFileGetsWhatAPlainCreateByTheSameUserGivesInItsFolder) {
    const struct {
        const char* what;
        std::string defaultAcl;  // "": none
        mode_t umask;
        mode_t plainMode;
        int teamWrites;   // the error of another member's open for writing
        int aclCopy = 0;  // what copying the ACL answers
        // Where it fails, the ACL a named temporary file gets instead ("": a plain create's).
        std::string namedFallback = "";
    } cases[] = {
        {"a team folder with a default ACL", "u::rwx,g::rwx,g:64100:rwx,m::rwx,o::---", 022, 0660, 0},
        {"a team folder without one", "", 027, 0640, EACCES},
        {"a team folder with a default ACL that cannot be copied", "u::rwx,g::rwx,g:64100:rwx,m::rwx,o::---",
         022, 0660, 0, ENOSPC, "u::rw-,g::rw-,o::---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TeamFolder team(0, kTeam, 02770);
        if (!team.skip.empty()) GTEST_SKIP() << team.skip;
        ASSERT_TRUE(team.made);
        if (!c.defaultAcl.empty()) {
            ASSERT_TRUE(sqtest::setAcl(team.path, c.defaultAcl, ACL_TYPE_DEFAULT));
        }
        const sqtest::ScopedWriteSwitches switches;
        switches->aclCopy = c.aclCopy;
        sqtest::withEachTemporaryKind([&](bool named) {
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
            const bool fallback = named && !c.namedFallback.empty();
            EXPECT_EQ(sqtest::aclText(saved), fallback ? c.namedFallback : sqtest::aclText(plain));
            EXPECT_EQ(savedSt.st_uid, plainSt.st_uid);
            EXPECT_EQ(savedSt.st_gid, plainSt.st_gid);
            EXPECT_EQ(openErrorAs(kOtherMember, saved, O_WRONLY), c.teamWrites);
        });
    }
}

// A private file that its owner shares with a colleague through its ACL (0600 and u:colleague:rw,
// which shows as 0660) keeps the ACL and its user attributes after a save, by its owner or by root:
// the colleague keeps the grant and the owning group, which had none, gets none. Where the ACL
// cannot be copied, the file grants no more than it did: the owning group's own entry within the
// mask, not the mask, gives its group bits. Attributes of other name spaces are not copied.
TEST(FilePermissionsTest, aSavedFileKeepsItsAclAndUserAttributesAndGrantsNoMoreThanBefore) {
    const std::string shared = "u::rw-,u:64102:rw-,g::---,m::rw-,o::---";
    const std::string readOnly = "u::r--,u:64102:r--,g::---,m::r--,o::---";
    const struct {
        const char* what;
        UserIds saver;
        std::string acl;
        int aclCopy;  // what copying the ACL answers
        std::string aclAfter;
        mode_t modeAfter;
        int colleagueOpens;    // the error of the colleague's open, for reading and writing where
        int colleagueAccess;   // the ACL grants that (O_RDWR), else for reading
        int otherMemberReads;  // the error of another member's open for reading
    } cases[] = {
        {"saved by its owner", kMember, shared, 0, shared, 0660, 0, O_RDWR, EACCES},
        {"saved by root", kRoot, shared, 0, shared, 0660, 0, O_RDWR, EACCES},
        {"a read-only file saved by its owner", kMember, readOnly, 0, readOnly, 0440, 0, O_RDONLY, EACCES},
        {"the ACL cannot be copied", kMember, shared, ENOSPC, "u::rw-,g::---,o::---", 0600, EACCES, O_RDONLY,
         EACCES},
        {"the ACL cannot be copied, the group's own entry narrower than the mask", kMember,
         "u::rw-,u:64102:rwx,g::rw-,m::rwx,o::---", ENOSPC, "u::rw-,g::rw-,o::---", 0660, EACCES, O_RDONLY,
         0},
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

            const sqtest::ScopedWriteSwitches switches;
            switches->aclCopy = c.aclCopy;
            ASSERT_EQ(writeErrorAs(c.saver, path, "new"), 0);

            EXPECT_EQ(sqtest::aclText(path), c.aclAfter);
            const struct stat st = statOf(path);
            EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
            EXPECT_EQ(st.st_uid, kMember.uid);
            EXPECT_EQ(st.st_gid, kTeam);
            EXPECT_EQ(sqtest::userAttribute(path, "user.site"), std::optional<std::string>("north gate"));
            EXPECT_EQ(sqtest::userAttribute(path, "trusted.site"), std::nullopt);
            EXPECT_EQ(openErrorAs(kOtherMember, path, O_RDONLY), c.otherMemberReads);
            EXPECT_EQ(openErrorAs(kColleague, path, c.colleagueAccess), c.colleagueOpens);
            fs::remove(path);
        });
    }
}

}  // namespace
}  // namespace sq
