// The folders the tests make: everything inside the test run's folder, which its maker removes at
// its end, also for a death test's child, which runs the test program anew and ends without a
// destructor; and, for a test that acts as another user, a folder that user reaches whatever the
// temporary folder (TMPDIR) is.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/child_process.h"
#include "support/other_user.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Says on standard error where this process keeps its program folder and its temporary folders.
[[noreturn]] void sayWhereFoldersAreMadeAndEnd() {
    std::fprintf(stderr, "data home: %s/\ntemporary: %s/\n", sqtest::dataHome().c_str(),
                 sqtest::makeTempDir("child").c_str());
    std::_Exit(0);
}

TEST(TestRunFolderDeathTest, aProcessStartedAnewInTheRunMakesItsFoldersInTheRunsFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child runs the test program anew
    const std::string run = fs::path(sqtest::makeTempDir("parent")).parent_path().string();
    EXPECT_EXIT(sayWhereFoldersAreMadeAndEnd(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("data home: " + run + "/"),
                                 ::testing::HasSubstr("temporary: " + run + "/child-")));
}

// A forked child counts its folders on from its parent's number, and must not take the parent's
// next folder.
TEST(TestRunFolderTest, aFolderIsFreshAlsoAfterAForkedChildMadeOne) {
    const int child = sqtest::runInChild([] {
        const std::string mark = sqtest::makeTempDir("forked") + "/child's";
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0 ? 0 : 1;
    });
    ASSERT_EQ(child, 0);
    const std::string mine = sqtest::makeTempDir("forked");
    EXPECT_TRUE(fs::is_empty(mine)) << mine;
}

// Sets an environment variable for the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// 0 when the other user may reach into `folder`, else the error number.
int otherUserReachError(const std::string& folder) {
    const std::string inside = folder + "/.";
    return sqtest::runAs(sqtest::UserIds{sqtest::kOtherUser, sqtest::kOtherUser, {}}, [&] {
        return ::open(inside.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) >= 0 ? 0 : errno;
    });
}

// A private temporary folder, mode 0700 as pam_tmpdir makes one, is reachable by its owner only.
TEST(ReachableTempDirTest, anotherUserReachesItAlsoWhenTheTemporaryFolderIsPrivate) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNoOtherUser;
    const std::string privateTemporary = sqtest::makeTempDir("private-tmp");
    ASSERT_EQ(::chmod(privateTemporary.c_str(), 0700), 0);
    for (const std::string& temporary : {fs::temp_directory_path().string(), privateTemporary}) {
        SCOPED_TRACE(temporary);
        const ScopedVariable tmpdir("TMPDIR", temporary);
        std::string path;
        {
            const sqtest::ReachableTempDir reachable;
            path = reachable.path();
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(otherUserReachError(path), 0);
        }
        EXPECT_FALSE(fs::exists(path)) << "removed at the end of its scope";
    }
}

}  // namespace
