// The program itself, started on the desktop, gives its windows its own icon: the window manager
// showed a generic one in the frames and the task switcher.
#include "platform/ui/program_icon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_fixture.h"
#include "desktop/started_program.h"
#include "support/test_support.h"

using sqtest::runCommand;
using sqtest::waitUntil;

namespace {

// The numbers of the window's first `count` icon words (_NET_WM_ICON: width, height, then the
// pixels as ARGB, row by row).
std::vector<uint32_t> iconWords(const std::string& window, int count) {
    // xprop counts a 32-bit word as the size of a long.
    const std::string text =
        runCommand("xprop -id " + window + " -len " + std::to_string(sizeof(long) * count) +
                   " -f _NET_WM_ICON 32c _NET_WM_ICON");
    std::vector<uint32_t> words;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return words;
    std::string list = text.substr(equals + 1);
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream numbers(list);
    for (uint32_t word = 0; numbers >> word;) words.push_back(word);
    return words;
}

// The first image the window gives the window manager as its icon; null where it gives none.
QImage windowManagersIcon(const std::string& window) {
    const std::vector<uint32_t> size = iconWords(window, 2);
    if (size.size() < 2 || size[0] == 0 || size[1] == 0 || size[0] > 1024 || size[1] > 1024) return {};
    const int width = static_cast<int>(size[0]);
    const int height = static_cast<int>(size[1]);
    const std::vector<uint32_t> words = iconWords(window, 2 + width * height);
    if (words.size() != static_cast<size_t>(2 + width * height)) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, words[2 + y * width + x]);
    return image;
}

TEST(ProgramIconTest, theProgramsFirstWindowGivesTheWindowManagerTheProgramsIcon) {
    QImage given;
    {
        sqtest::StartedProgram program;
        ASSERT_TRUE(program.started()) << program.problem();
        std::string window;
        EXPECT_TRUE(waitUntil([&] { return !(window = program.shownWindow("Com Port")).empty(); }));
        if (!window.empty()) given = windowManagersIcon(window);
    }

    ASSERT_FALSE(given.isNull()) << "the port window gives the window manager no icon";
    const QImage programs =
        sq::programIcon().pixmap(given.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(given == programs) << "the port window's icon is not the program's";
}

}  // namespace
