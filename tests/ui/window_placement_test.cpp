// A top-level window's placement: frames wait for the window manager's borders, the borders are
// asked for once per change, and a window manager that will not have a frame is asked a few times
// only.
#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/ui/frame_borders.h"
#include "platform/ui/screen_keeper.h"

namespace sq {
namespace {

// Borders as a window manager would state them, set by the test, with a count of the questions.
class FakeBorders : public FrameBorders {
public:
    bool managerFrames = true;
    std::optional<QMargins> borders;
    int reads = 0;

    bool statedByManager() override { return managerFrames; }
    std::optional<QMargins> stated(const QWidget&) override {
        ++reads;
        return borders;
    }
};

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeBorders>();
        borders = fake.get();
        setFrameBorders(std::move(fake));
        keepWindowsOnScreen();
        window.setGeometry(100, 100, 200, 100);
    }
    void TearDown() override {
        window.hide();
        setFrameBorders(nullptr);
    }

    [[nodiscard]] QRect area() const { return window.screen()->availableGeometry(); }

    FakeBorders* borders = nullptr;
    QWidget window;
};

TEST_F(WindowPlacementTest, aFrameAskedForWhileTheManagerFramesTheWindowGoesOutWithTheBordersItStates) {
    int framed = 0;
    WindowPlacement& placement = WindowPlacement::of(window);
    placement.setOwner({[] { return true; }, [&] { ++framed; }, {}});
    window.show();
    settle();
    EXPECT_EQ(WindowPlacement::find(window), &placement) << "one placement, owned by the window";

    placement.give(QRect(50, 60, 300, 200));
    settle();
    EXPECT_EQ(window.geometry(), QRect(100, 100, 200, 100)) << "the frame waits for the borders";
    EXPECT_EQ(placement.requested(), QRect(50, 60, 300, 200)) << "the window's frame to its code";
    EXPECT_EQ(framed, 0);

    borders->borders = QMargins(4, 24, 4, 4);
    placement.bordersChanged();
    settle();
    EXPECT_EQ(window.size(), QSize(292, 172)) << "the client: the frame less the borders";
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(50, 60));
    EXPECT_EQ(framed, 1);

    window.resize(250, 120);
    settle();
    EXPECT_EQ(framed, 1) << "once per show";
    window.hide();
    window.show();
    settle();
    EXPECT_EQ(framed, 2) << "framed again after a new show";
}

// A frame given while the window is hidden goes out at once, with the borders known then; shown and
// framed with other borders, the window takes it again with those. A frame still waiting for the
// window manager when the window is hidden goes out then.
TEST_F(WindowPlacementTest, aFrameGivenWhileHiddenGoesOutAtOnceAndAgainWithTheBordersTheWindowIsFramedWith) {
    WindowPlacement& placement = WindowPlacement::of(window);
    placement.give(QRect(40, 50, 300, 200));
    EXPECT_EQ(window.geometry(), QRect(40, 50, 300, 200)) << "no borders known before the first show";

    window.show();
    settle();
    ASSERT_EQ(window.size(), QSize(300, 200)) << "the frame waits for the borders";
    borders->borders = QMargins(4, 24, 4, 4);
    placement.bordersChanged();
    settle();
    EXPECT_EQ(window.size(), QSize(292, 172)) << "the frame less the borders stated";
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(40, 50));
    EXPECT_FALSE(placement.requested());

    // A frame given while the manager frames the window anew waits; hidden, the window takes it.
    window.hide();
    borders->borders.reset();
    window.show();
    settle();
    placement.give(QRect(80, 90, 320, 240));
    settle();
    ASSERT_EQ(window.size(), QSize(292, 172)) << "the frame waits for the borders";
    window.hide();
    EXPECT_EQ(placement.outerFrame(), QRect(80, 90, 320, 240));
    EXPECT_FALSE(placement.requested());
}

TEST_F(WindowPlacementTest, theBordersAreAskedForWhenTheWindowIsFramedAndWhenTheyChangeOnly) {
    borders->borders = QMargins(2, 20, 2, 2);
    window.show();
    settle();
    WindowPlacement& placement = WindowPlacement::of(window);
    ASSERT_EQ(placement.borders(), QMargins(2, 20, 2, 2));
    const int afterFraming = borders->reads;
    EXPECT_LE(afterFraming, 2) << "when made and when first mapped";

    for (int i = 0; i < 5; ++i) {
        window.move(120 + i * 10, 110);
        window.resize(210 + i * 10, 100);
        settle();
        placement.keepOnScreen();
        EXPECT_EQ(placement.outerFrame(), window.geometry().marginsAdded(QMargins(2, 20, 2, 2)));
    }
    EXPECT_EQ(borders->reads, afterFraming) << "moves, resizes and checks ask no window system";

    borders->borders = QMargins(5, 30, 5, 5);
    placement.bordersChanged();
    EXPECT_EQ(borders->reads, afterFraming + 1);
    EXPECT_EQ(placement.borders(), QMargins(5, 30, 5, 5));

    window.hide();
    window.show();
    settle();
    EXPECT_EQ(borders->reads, afterFraming + 2) << "framed anew once shown again";
}

// A window manager that answers each size the window asks for with the size it had: the answer
// to the ask is dropped and the kept size reported instead.
class StubbornManager : public QObject {
public:
    StubbornManager(QWidget& window, QSize kept) : m_kept(kept) {
        window.createWinId();
        m_handle = window.windowHandle();
        m_handle->installEventFilter(this);
    }
    int asks = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Resize || static_cast<QResizeEvent*>(event)->size() == m_kept)
            return false;
        ++asks;
        QTimer::singleShot(0, this, [this] { m_handle->resize(m_kept); });
        return true;
    }

private:
    QWindow* m_handle;
    QSize m_kept;
};

TEST_F(WindowPlacementTest, aManagerThatWillNotHaveTheFrameIsAskedAFewTimesAndAgainAfterANewShow) {
    borders->managerFrames = false;
    const QSize tooLarge = area().size() + QSize(200, 100);
    window.setGeometry(QRect(area().topLeft(), tooLarge));
    StubbornManager manager(window, tooLarge);
    window.show();
    for (int i = 0; i < 40; ++i) settle();
    EXPECT_EQ(manager.asks, kMaxFitTries);
    EXPECT_EQ(window.size(), tooLarge) << "left as the manager keeps it";

    window.hide();
    window.show();
    for (int i = 0; i < 40; ++i) settle();
    EXPECT_EQ(manager.asks, 2 * kMaxFitTries);
}

// A window manager that keeps a window wider than the screen: once the placement has given up on
// the frame it asked for, a window that needs another frame (here: moved down) is asked for that
// one kMaxFitTries times more, and a check that finds nothing new asks nothing.
TEST_F(WindowPlacementTest, afterGivingUpAWindowThatNeedsAnotherFrameIsAskedForItAgain) {
    borders->managerFrames = false;
    const QSize tooWide(area().width() + 200, 100);
    window.setGeometry(QRect(area().topLeft() + QPoint(0, 40), tooWide));
    StubbornManager manager(window, tooWide);
    window.show();
    for (int i = 0; i < 40; ++i) settle();
    WindowPlacement& placement = WindowPlacement::of(window);
    ASSERT_EQ(manager.asks, kMaxFitTries);
    placement.keepOnScreen();
    for (int i = 0; i < 40; ++i) settle();
    ASSERT_EQ(manager.asks, kMaxFitTries) << "given up";

    const QPoint lower(window.x(), window.y() + 50);
    window.move(lower);
    placement.keepOnScreen();
    for (int i = 0; i < 40; ++i) settle();
    EXPECT_EQ(manager.asks, 2 * kMaxFitTries);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(area().left(), lower.y()))
        << "asked at its new height";
}

// Borders a window manager changes after a frame went out (a new theme, a window undecorated): the
// frame is given again, so that the window keeps it with the new borders.
TEST_F(WindowPlacementTest, aFrameGoesOutAgainWhenTheBordersChangeAfterItWasApplied) {
    borders->borders = QMargins(4, 24, 4, 4);
    window.show();
    settle();
    WindowPlacement& placement = WindowPlacement::of(window);
    const QRect frame(60, 70, 320, 240);
    placement.give(frame);
    settle();
    ASSERT_EQ(window.size(), QSize(312, 212));

    borders->borders = QMargins(1, 8, 1, 1);
    placement.bordersChanged();
    settle();
    EXPECT_EQ(window.size(), QSize(318, 231)) << "the frame less the new borders";
    EXPECT_EQ(window.frameGeometry().topLeft(), frame.topLeft());
}

// A window put partly off the screen stays there, as a user's move leaves it; once its screen's
// available area changes (a monitor unplugged, a panel added), or a screen goes, it is brought
// inside again.
TEST_F(WindowPlacementTest, aWindowPartlyOffTheScreenIsBroughtInsideWhenTheAvailableAreaChanges) {
    borders->borders = QMargins(2, 20, 2, 2);
    window.show();
    settle();
    const QPoint partlyOff(area().right() - 100, area().top() + 50);
    window.move(partlyOff);
    settle();
    ASSERT_EQ(window.pos(), partlyOff) << "a move alone is left as it is";

    emit window.screen()->availableGeometryChanged(area());
    settle();
    EXPECT_TRUE(area().contains(WindowPlacement::of(window).outerFrame())) << "the area changed";

    // A screen that goes leaves its windows to the toolkit, which moves them to another.
    window.move(partlyOff);
    settle();
    ASSERT_EQ(window.pos(), partlyOff);
    emit qApp->screenRemoved(window.screen());
    settle();
    EXPECT_TRUE(area().contains(WindowPlacement::of(window).outerFrame())) << "a screen went";
}

TEST_F(WindowPlacementTest, aDialogLargerThanTheScreenTakesTheAreaItsMinimumGivingWay) {
    borders->managerFrames = false;
    window.setMinimumSize(area().size() + QSize(300, 200));
    window.move(area().topLeft() + QPoint(40, 30));
    window.show();
    settle();
    EXPECT_EQ(window.frameGeometry(), area());
}

}  // namespace
}  // namespace sq
