// scripts/gcov-lines, which ./scripts/coverage uses, on what gcov says of a small program of its own.
// It listed as never run the first line of a statement spread over several lines, which ran, and
// lowered the share by it; and it left out the lines only an exception reaches, which never ran.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

// Every line a source marks at its end "// never ran", "// only an exception" or "// not judged" is
// listed so, and no other line is listed. spread() and all of ran.cpp run; a line of twice() runs in
// one of its instances only.
constexpr const char* kRan = R"(#include <initializer_list>
#include <string>

int (*hook)(int) = nullptr;

template <class Call>
int answer(int which, std::initializer_list<int> switched, Call&& call) {
    int error = hook ? hook(which) : 0;
    for (int s : switched) error = error ? error : s;
    return error ? error : call();
}

int length(const std::string& text) { return static_cast<int>(text.size()); }

int spread(int x) {
    return answer(1,  // not judged
                  {0, 0}, [&] {
                      return length(std::to_string(x));
                  });
}
)";

constexpr const char* kPartly = R"(#include <stdexcept>

int spread(int x);

int checked(int x) {
    if (x > 100) throw std::out_of_range("x");
    return x;
}

int guarded(int x) {
    try {
        return checked(x);
    } catch (const std::exception&) {  // only an exception
        return -1;                     // only an exception
    }                                  // only an exception
}

template <class T>
T twice(T x, bool once) {
    if (once) return x;
    return x + x;
}

int unused(int x) {  // never ran
    return x * 3;    // never ran
}

int main(int argc, char**) {
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += spread(i) + guarded(i) + twice(i, false) + int(twice(1.0, true));
    if (argc > 5) sum += unused(sum);
    return sum > 0 ? 0 : 1;
}
)";

// "never ran 24", "only an exception 13", "not judged 17": each marked line of `source`.
std::set<std::string> markedLines(const std::string& source) {
    std::set<std::string> marked;
    std::istringstream lines(source);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        for (const char* mark : {"never ran", "only an exception", "not judged"})
            if (line.ends_with(std::string("// ") + mark))
                marked.insert(mark + (" " + std::to_string(number)));
    }
    return marked;
}

// The lines of gcov-lines' listing in the form markedLines() gives.
std::set<std::string> listedLines(const std::string& listing) {
    std::set<std::string> listed;
    std::istringstream lines(listing);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  never ran")) section = "never ran";
        if (line.starts_with("  gcov cannot judge")) section = "not judged";
        if (!line.starts_with("    ")) continue;
        const std::string number = std::to_string(std::stoi(line));
        const bool exceptionOnly = line.ends_with("(only an exception reaches it)");
        listed.insert((exceptionOnly ? std::string("only an exception") : section) + " " + number);
    }
    return listed;
}

bool installed(const std::string& program) {
    return sqtest::runTool("command -v '" + program + "'").status == 0;
}

TEST(GcovLinesTest, listsWhatNeverRanAndApartWhatGcovCannotJudgeWhichTheShareLeavesOut) {
    if (!installed("g++") || !installed("gcov")) GTEST_SKIP() << "needs g++ and gcov";
    const std::string folder = sqtest::makeTempDir("gcov-lines");
    std::ofstream(folder + "/ran.cpp") << kRan;
    std::ofstream(folder + "/partly.cpp") << kPartly;
    const sqtest::ToolResult measured = sqtest::runTool(
        "cd '" + folder +
        "' && g++ -O0 --coverage -c ran.cpp && g++ -O0 --coverage -c partly.cpp && "
        "g++ --coverage -o program ran.o partly.o && ./program && gcov -a -b ran.cpp partly.cpp");
    ASSERT_EQ(measured.status, 0) << measured.output;

    // Of ran.cpp, every line gcov can judge ran.
    const struct {
        const char* name;
        const char* source;
        bool allRan;
    } files[] = {{"ran.cpp", kRan, true}, {"partly.cpp", kPartly, false}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const sqtest::ToolResult listing = sqtest::runTool("'" SQ_SOURCE_DIR "/scripts/gcov-lines' --list '" +
                                                           folder + "/" + file.name + ".gcov'");
        ASSERT_EQ(listing.status, 0) << listing.output;
        EXPECT_EQ(listedLines(listing.output), markedLines(file.source)) << listing.output;
        if (file.allRan) {
            EXPECT_EQ(listing.output.substr(0, listing.output.find('\n')), "100.00%");
        }
    }
}

}  // namespace
