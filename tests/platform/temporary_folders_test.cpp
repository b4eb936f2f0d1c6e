// The folders the tests make: everything inside the test run's folder, which its maker removes at
// its end, also for a death test's child, which runs the test program anew and ends without a
// destructor.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/child_process.h"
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

}  // namespace
