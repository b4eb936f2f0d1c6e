// The program itself started on the desktop, as a user starts it: its first window must reach the
// screen. The suite's own windows are shown long after the window manager met the process; a fresh
// process shows its port window at once, modally, which is where a window can be lost.
#include <gtest/gtest.h>

#include "desktop/desktop_fixture.h"
#include "desktop/started_program.h"
#include "support/test_support.h"

using sqtest::waitUntil;

namespace {

TEST(ProgramStartTest, thePortWindowReachesTheScreenAtEveryStart) {
    for (int start = 1; start <= 2; ++start) {
        sqtest::StartedProgram program;
        ASSERT_TRUE(program.started()) << program.problem();
        EXPECT_TRUE(waitUntil([&] { return !program.shownWindow("Com Port").empty(); }))
            << "start " << start << ": the port window never reached the screen";
    }
}

}  // namespace
