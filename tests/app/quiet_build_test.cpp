// The build step of ./scripts/run and ./scripts/test (build_tree in scripts/lib.sh), on a small
// project of its own: it printed a line for each target on every start, 52 when nothing needed
// building.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_support.h"

namespace {

// A library and a program that links it, so that a build has several targets, set up as the
// program's are, for Qt's moc.
std::string smallProject() {
    const std::string folder = sqtest::makeTempDir("small-project");
    std::ofstream(folder + "/CMakeLists.txt") << "cmake_minimum_required(VERSION 3.22)\n"
                                                 "project(Small LANGUAGES CXX)\n"
                                                 "set(CMAKE_CXX_STANDARD 17)\n"
                                                 "set(CMAKE_AUTOMOC ON)\n"
                                                 "find_package(Qt6 REQUIRED COMPONENTS Core)\n"
                                                 "add_library(part STATIC part.cpp)\n"
                                                 "target_link_libraries(part PUBLIC Qt6::Core)\n"
                                                 "add_executable(whole whole.cpp)\n"
                                                 "target_link_libraries(whole PRIVATE part)\n";
    std::ofstream(folder + "/part.cpp") << "int part() { return 1; }\n";
    std::ofstream(folder + "/whole.cpp") << "int part();\nint main() { return part() - 1; }\n";
    return folder;
}

// What build_tree prints, on either stream, building `project` in `tree`.
sqtest::ToolResult buildTree(const std::string& project, const std::string& tree) {
    return sqtest::runTool("bash -c 'source \"" SQ_SOURCE_DIR "/scripts/lib.sh\" && ROOT=\"" + project +
                           "\" && build_tree \"" + tree + "\" Release'");
}

TEST(QuietBuildTest, theBuildShowsWhatItBuildsAndItsErrorsAndNothingWhenNothingChanged) {
    const std::string project = smallProject();
    const std::string tree = sqtest::makeTempDir("small-build");

    const sqtest::ToolResult first = buildTree(project, tree);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Building CXX object CMakeFiles/part.dir/part.cpp.o"), std::string::npos)
        << first.output;

    const sqtest::ToolResult unchanged = buildTree(project, tree);
    EXPECT_EQ(unchanged.status, 0);
    EXPECT_EQ(unchanged.output, "") << "a build with nothing to do printed lines";

    std::ofstream(project + "/whole.cpp") << "int main() { return undeclaredInWhole; }\n";
    const sqtest::ToolResult failed = buildTree(project, tree);
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.output.find("undeclaredInWhole"), std::string::npos) << failed.output;
}

}  // namespace
