// A setting window open in the main window while the screen shrinks under it (a monitor unplugged,
// a lower resolution): its Set and Exit buttons stay within reach, shown whole or brought into view
// through the page's scroll bars, and the wheel scrolls the page.
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include "desktop/desktop_fixture.h"
#include "desktop/smaller_screen.h"
#include "settings/setting410_panel_frm.h"
#include "shared/window_names.h"

using namespace sq;
using sqtest::measureFrame;
using sqtest::waitUntil;

namespace {

using P = Setting410PanelFrm;

// The part of `widget` that shows on the screen: what its ancestors leave of it, inside the
// screen's available area, in screen pixels.
QRect shownOnScreen(const QWidget& widget) {
    const QRect shown = widget.visibleRegion().boundingRect();
    return QRect(widget.mapToGlobal(shown.topLeft()), shown.size()).intersected(sqtest::availableArea());
}

bool showsWhole(const QWidget& widget) {
    return widget.isVisible() &&
           shownOnScreen(widget) == QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QScrollArea* scrollAreaAround(const QWidget& widget) {
    for (QWidget* w = widget.parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) return scroll;
    return nullptr;
}

// Turns the mouse wheel towards the user over the page, near its top right corner, which the
// settings panel in the main window's lower left never covers.
void wheelDownOver(const QScrollArea& scroll, int clicks) {
    const QWidget& viewport = *scroll.viewport();
    const QPoint at = viewport.mapToGlobal(QPoint(viewport.width() - 20, 20));
    sqtest::runCommand("xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                       " click --repeat " + std::to_string(clicks) + " --delay 40 5");
}

std::string describe(const QWidget& widget) {
    return ::testing::PrintToString(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size())) + ", shown " +
           ::testing::PrintToString(shownOnScreen(widget));
}

// A Set or Exit button the user can reach: it shows whole, or the wheel brings it into view, or
// (sideways) the horizontal scroll bar does.
::testing::AssertionResult reachable(QAbstractButton& button) {
    if (showsWhole(button)) return ::testing::AssertionSuccess();
    QScrollArea* scroll = scrollAreaAround(button);
    if (!scroll) return ::testing::AssertionFailure() << "cut, on no scrolling page: " << describe(button);
    QScrollBar& down = *scroll->verticalScrollBar();
    if (!showsWhole(down) && !showsWhole(*scroll->horizontalScrollBar()))
        return ::testing::AssertionFailure()
               << "cut, and the page shows no scroll bar: " << describe(button) << " in a page of "
               << ::testing::PrintToString(scroll->widget()->size()) << " seen through "
               << ::testing::PrintToString(scroll->viewport()->size());
    if (showsWhole(down)) {
        const int before = down.value();
        wheelDownOver(*scroll, 20);
        if (!waitUntil([&] { return showsWhole(button) || down.value() == down.maximum(); }))
            return ::testing::AssertionFailure() << "the wheel does not scroll the page";
        if (down.value() == before && down.maximum() > before)
            return ::testing::AssertionFailure() << "the wheel left the page where it was";
        sqtest::waitForQuiet(*scroll->widget());
    }
    if (!showsWhole(button) && showsWhole(*scroll->horizontalScrollBar())) {
        scroll->ensureWidgetVisible(&button, 0, 0);
        QApplication::processEvents();
    }
    if (showsWhole(button)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "out of reach of the scroll bars: " << describe(button);
}

struct ShrinkCase {
    const char* name;
    bool mainMaximised;
    CommandButton P::*opens;
    const char* window;
    QSize screen;  // empty: the next smaller of the common sizes
};

void PrintTo(const ShrinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingWindowShrinkTest : public sqtest::DesktopTest,
                                public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(SettingWindowShrinkTest, itsSetAndExitButtonsStayWithinReachWhenTheScreenShrinks) {
    const ShrinkCase& c = GetParam();
    const QRect before = sqtest::availableArea();
    const QSize size = c.screen.isEmpty() ? sqtest::nextSmallerScreen(before.size()) : c.screen;
    if (size.width() > before.width() || size.height() > before.height() || size == before.size())
        GTEST_SKIP() << "the screen is no larger than " << size.width() << " x " << size.height();
    QWidget* main = nullptr;
    if (c.mainMaximised) {
        main = startOnDesktop().mainWindow();
        ASSERT_TRUE(waitForSupportedModel());
        wait(1);
    } else {
        main = startWithTheMainWindowRestored();
        ASSERT_NE(main, nullptr);
    }
    panel->Toolbar1.click("SettingPanel");
    Setting410PanelFrm& settingPanel = form<Setting410PanelFrm>();
    ASSERT_TRUE(sqtest::standsInsideTheScreen(*settingPanel.surface()));
    (settingPanel.*c.opens).click();
    QApplication::processEvents();
    Window* setting = windows().find(c.window);
    ASSERT_NE(setting, nullptr);
    ASSERT_EQ(setting->windowState(), WindowState::Maximized);

    const QRect smaller(QPoint(0, 0), size);
    {
        sqtest::SmallerScreen screen(size);
        if (!screen.ready()) GTEST_SKIP() << "the screen cannot change its size: " << screen.problem();
        ASSERT_TRUE(waitUntil([&] { return smaller.contains(sqtest::availableArea()); }))
            << "the toolkit never saw the smaller screen";
        ASSERT_TRUE(waitUntil([&] { return smaller.contains(measureFrame(*main).frame); }))
            << "the main window stays outside the smaller screen";
        sqtest::waitForQuiet(*main);
        sqtest::waitForQuiet(*setting->surface());
        int checked = 0;
        for (QAbstractButton* button : setting->surface()->findChildren<QAbstractButton*>()) {
            if (button->text() != "Set" && button->text() != "Exit") continue;
            EXPECT_TRUE(reachable(*button)) << button->text().toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, 2) << "a Set and an Exit button";
    }
    EXPECT_TRUE(waitUntil([&] { return sqtest::availableArea() == before; }));
}

INSTANTIATE_TEST_SUITE_P(
    , SettingWindowShrinkTest,
    ::testing::Values(
        ShrinkCase{"ledAlarmInAMaximisedMainWindow", true, &P::LEDAlarmBtn, window_name::kLEDAlarmFrm, {}},
        ShrinkCase{"screenInARestoredMainWindow", false, &P::ScreenBtn, window_name::kScreenFrm, {}},
        ShrinkCase{"ledAlarmInAMaximisedMainWindowAt800x600", true, &P::LEDAlarmBtn,
                   window_name::kLEDAlarmFrm, QSize(800, 600)}),
    [](const ::testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

}  // namespace
