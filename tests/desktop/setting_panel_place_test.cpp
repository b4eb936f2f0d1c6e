// The settings panel on a real desktop: it covers no title-bar button of the main window or of the
// setting windows it opens, and no Set or Exit button; it stands beside the main window where the
// screen has room for it, and takes the keyboard focus when it shows.
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <vector>

#include "desktop/desktop_fixture.h"
#include "settings/device_tree_nodes.h"
#include "settings/setting410_panel_frm.h"
#include "settings/setting_read.h"

using namespace sq;
using sqtest::DesktopTest;
using sqtest::measureFrame;
using sqtest::standsInsideTheScreen;
using sqtest::waitUntil;

namespace {

using P = Setting410PanelFrm;

// Something on the screen the panel must leave uncovered.
struct Guarded {
    std::string what;
    QRect rect;  // screen pixels
};

QRect onScreen(const QWidget& widget, const QRect& local) {
    return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

// The title-bar buttons of a setting window in the main window's work area (its window menu too).
std::vector<Guarded> titleBarButtons(const Window& setting) {
    auto* sub = qobject_cast<QMdiSubWindow*>(setting.surface()->parentWidget());
    if (!sub) return {};
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = sub->windowState();
    option.text = sub->windowTitle();
    option.icon = sub->windowIcon();
    option.rect =
        QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
    std::vector<Guarded> buttons;
    for (QStyle::SubControl control : {QStyle::SC_TitleBarSysMenu, QStyle::SC_TitleBarMinButton,
                                       QStyle::SC_TitleBarMaxButton, QStyle::SC_TitleBarNormalButton,
                                       QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarContextHelpButton,
                                       QStyle::SC_TitleBarShadeButton, QStyle::SC_TitleBarUnshadeButton}) {
        const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &option, control, sub);
        if (r.isValid() && !r.isEmpty())
            buttons.push_back({setting.name() + " title-bar button", onScreen(*sub, r)});
    }
    return buttons;
}

// The Set and Exit buttons of a setting window, as far as they show.
std::vector<Guarded> setAndExitButtons(const Window& setting) {
    std::vector<Guarded> buttons;
    for (QAbstractButton* b : setting.surface()->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || (b->text() != "Set" && b->text() != "Exit")) continue;
        const QRect shown = b->visibleRegion().boundingRect();
        if (!shown.isEmpty())
            buttons.push_back({setting.name() + " " + b->text().toStdString(), onScreen(*b, shown)});
    }
    return buttons;
}

// The main window's title bar, where the window manager puts its buttons.
Guarded mainTitleBar(const QWidget& main) {
    const sqtest::ScreenFrame f = measureFrame(main);
    return {"main window title bar",
            QRect(f.frame.left(), f.frame.top(), f.frame.width(), f.client.top() - f.frame.top())};
}

::testing::AssertionResult coversNone(const QRect& panel, const std::vector<Guarded>& guarded) {
    for (const Guarded& g : guarded)
        if (panel.intersects(g.rect))
            return ::testing::AssertionFailure()
                   << "the panel " << ::testing::PrintToString(panel) << " covers the " << g.what << " "
                   << ::testing::PrintToString(g.rect);
    return ::testing::AssertionSuccess();
}

class SettingPanelDesktopTest : public DesktopTest {
protected:
    Setting410PanelFrm& showPanel() {
        panel->Toolbar1.click("SettingPanel");
        Setting410PanelFrm& w = form<Setting410PanelFrm>();
        EXPECT_TRUE(standsInsideTheScreen(*w.surface()));
        return w;
    }

    // Opens each kind of setting window from the panel and checks what the panel covers.
    void expectEachSettingWindowUncovered(Setting410PanelFrm& w) {
        const QRect panelFrame = measureFrame(*w.surface()).frame;
        for (CommandButton P::*button : {&P::LcdContrastBtn, &P::SonoquantBtn, &P::ScreenBtn, &P::LEDAlarmBtn,
                                         &P::TimersBtn, &P::WelcomInputBtn, &P::BtnLunchTime}) {
            (w.*button).click();
            QApplication::processEvents();
            const SettingPanelButton* entry = nullptr;
            for (const SettingPanelButton& b : settingPanelButtons())
                if (b.button == button) entry = &b;
            ASSERT_NE(entry, nullptr);
            const Window* setting = windows().find(deviceTreeNode(entry->treeNodeKey)->window);
            ASSERT_NE(setting, nullptr) << entry->name;
            ASSERT_EQ(setting->windowState(), WindowState::Maximized) << setting->name();
            std::vector<Guarded> guarded = titleBarButtons(*setting);
            EXPECT_GE(guarded.size(), 2u) << setting->name() << ": its window menu and close button at least";
            const std::vector<Guarded> setExit = setAndExitButtons(*setting);
            guarded.insert(guarded.end(), setExit.begin(), setExit.end());
            guarded.push_back(mainTitleBar(*panel->mainWindow()));
            EXPECT_TRUE(coversNone(panelFrame, guarded)) << setting->name();
        }
    }
};

TEST_F(SettingPanelDesktopTest, thePanelCoversNoTitleBarButtonAndNoSetOrExitButtonAndTakesTheFocus) {
    startOnDesktop();
    ASSERT_TRUE(waitForSupportedModel());
    wait(1);
    Setting410PanelFrm& w = showPanel();
    // It takes the keyboard focus, so that Tab runs through its buttons at once.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == w.surface(); }));
    ASSERT_EQ(QApplication::focusWidget(), w.LcdContrastBtn.widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.LcdAPOBtn.widget());
    expectEachSettingWindowUncovered(w);
}

// Restored, the main window leaves the panel room on its right where the screen is wide enough: the
// panel stands there, its top at the main window's top.
TEST_F(SettingPanelDesktopTest, besideARestoredMainWindowWhereTheScreenHasRoom) {
    QWidget* restored = startWithTheMainWindowRestored();
    ASSERT_NE(restored, nullptr);
    QWidget& main = *restored;
    Setting410PanelFrm& w = showPanel();
    const QRect mainFrame = measureFrame(main).frame;
    const QRect panelFrame = measureFrame(*w.surface()).frame;
    const QRect screen = sqtest::availableArea();
    const bool room = mainFrame.right() + panelFrame.width() <= screen.right();
    if (room) {
        EXPECT_EQ(panelFrame.left(), mainFrame.right() + 1);
        EXPECT_EQ(panelFrame.top(), mainFrame.top());
    }
    expectEachSettingWindowUncovered(w);
    if (!room)
        GTEST_SKIP() << "where the panel stands not checked: a screen " << screen.width()
                     << " pixels wide leaves no room for its " << panelFrame.width()
                     << " beside the main window, which ends at " << mainFrame.right()
                     << " (the panel's covering was checked)";
}

// Beside a restored main window, the panel is placed again when the main window is maximised, so
// that it covers no button of the maximised setting windows (the contrast window's minimise button
// stood under it at 1600 x 900).
TEST_F(SettingPanelDesktopTest, placedAgainWhenTheMainWindowIsMaximisedAfterItStoodBesideIt) {
    QWidget* restored = startWithTheMainWindowRestored();
    ASSERT_NE(restored, nullptr);
    QWidget& main = *restored;
    Setting410PanelFrm& w = showPanel();
    const QRect beside = measureFrame(*w.surface()).frame;
    if (beside.left() != measureFrame(main).frame.right() + 1)
        GTEST_SKIP() << "a screen " << sqtest::availableArea().width()
                     << " pixels wide leaves no room for the panel beside the restored main window";

    sqtest::doubleClickTitleBar(main);
    ASSERT_TRUE(waitUntil([&] { return main.isMaximized(); }));
    ASSERT_TRUE(standsInsideTheScreen(main));
    EXPECT_TRUE(waitUntil([&] { return measureFrame(*w.surface()).frame.topLeft() != beside.topLeft(); }))
        << "still beside where the main window ended";
    sqtest::waitForQuiet(*w.surface());
    EXPECT_TRUE(standsInsideTheScreen(*w.surface()));
    expectEachSettingWindowUncovered(w);
}

// A panel the user moved stays where the user put it when the main window changes its state.
TEST_F(SettingPanelDesktopTest, aPanelTheUserMovedStaysWhenTheMainWindowIsMaximised) {
    QWidget* restored = startWithTheMainWindowRestored();
    ASSERT_NE(restored, nullptr);
    QWidget& main = *restored;
    Setting410PanelFrm& w = showPanel();
    const QRect placed = measureFrame(*w.surface()).frame;
    // Towards the middle of the screen, well clear of the edges the window manager makes it stick to.
    const QPoint towardsMiddle = sqtest::availableArea().center() - placed.center();
    const QPoint put =
        placed.topLeft() + QPoint(towardsMiddle.x() < 0 ? -40 : 40, towardsMiddle.y() < 0 ? -40 : 40);
    sqtest::dragTitleBar(*w.surface(), put - placed.topLeft());
    ASSERT_TRUE(waitUntil([&] { return measureFrame(*w.surface()).frame.topLeft() == put; }))
        << "dragged from " << ::testing::PrintToString(placed) << " towards " << put.x() << "," << put.y()
        << ", came to " << ::testing::PrintToString(measureFrame(*w.surface()).frame);

    sqtest::doubleClickTitleBar(main);
    ASSERT_TRUE(waitUntil([&] { return main.isMaximized(); }));
    ASSERT_TRUE(standsInsideTheScreen(main));
    sqtest::waitForQuiet(*w.surface(), 500);
    EXPECT_EQ(measureFrame(*w.surface()).frame.topLeft(), put);
}

}  // namespace
