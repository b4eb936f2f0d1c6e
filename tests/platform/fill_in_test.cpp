#include "platform/fill_in.h"

#include <gtest/gtest.h>

namespace sq {
namespace {

TEST(FillInTest, eachPlaceholderTakesItsPartWhereverTheWordingPutsIt) {
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"%1 could not be opened: %2.", "COM3 could not be opened: busy."},
        {"%2: %1 %1", "busy: COM3 COM3"},        // order and repetition are the translation's
        {"100% of %1", "100% of COM3"},          // a lone % stays
        {"%3 and %0 and %", "%3 and %0 and %"},  // no such part: left as written
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fillIn(c.pattern, {"COM3", "busy"}), c.text) << c.pattern;
    // A part that itself holds "%2" is not filled in again.
    EXPECT_EQ(fillIn("%1/%2", {"%2", "x"}), "%2/x");
}

// A path on a line of its own shows whole in a message box: the words around it end and begin lines
// there, without the spaces between, and the path itself, spaces and all, stays as it is.
TEST(FillInTest, partsOnLinesOfTheirOwnEndAndBeginTheWordsAroundThem) {
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"%1 is kept in %2 Keep it.", "/a b/x.qvx \nis kept in\n/c/x-y\nKeep it."},
        {"Kept in %2", "Kept in\n/c/x-y"},
        {"%2 %1", "/c/x-y\n/a b/x.qvx "},
        {"%1: %3.", "/a b/x.qvx \n: full."},  // a part not on its own line stays in its words
        {"%3 and %4", "full and %4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillInLines(c.pattern, {"/a b/x.qvx ", "/c/x-y", "full"}, {1, 2}), c.text) << c.pattern;
}

}  // namespace
}  // namespace sq
