// A save changes nobody's access to the data: a new file gets what a plain create by the same user
// gives in that folder, a default ACL included. The cases act as several users of one team, which
// needs root; they skip where the file system keeps no ACLs or user attributes.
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
const UserIds kOtherMember{64103, 64103, {kTeam}};

// The errno of opening `path` as `user` with `flags`: 0 when it opens.
int openErrorAs(const UserIds& user, const std::string& path, int flags) {
    return sqtest::runAs(user, [&] {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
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

}  // namespace
}  // namespace sq
