// Every window of the program wears the program's own icon, as the program sets it at start: the
// windows in the MDI area showed the toolkit's logo in their title bars, and the top-level windows
// a generic icon in the window manager's frame and task switcher.
#include "platform/ui/program_icon.h"

#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <string>

#include "mainwindow/panel_fixture.h"
#include "platform/ui/qt_dialogs.h"
#include "reports/histogram.h"
#include "reports/plot.h"
#include "shared/window_names.h"

using namespace sq;

namespace {

QImage drawn(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The widget whose icon the user sees: the window's frame on the desktop, or its frame in the MDI
// area.
QWidget& frameOf(const Window& window) {
    QWidget* widget = window.surface();
    while (!widget->isWindow() && !qobject_cast<QMdiSubWindow*>(widget)) widget = widget->parentWidget();
    return *widget;
}

// The loaded window of that name; the graph windows are made by their type.
Window& windowNamed(const std::string& name) {
    if (name == window_name::kPlot) return form<Plot>();
    if (name == window_name::kHistogram) return form<Histogram>();
    return windows().window(name);
}

class ProgramIconTest : public sqtest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        useProgramIcon();
    }
    void TearDown() override {
        QApplication::setWindowIcon(QIcon());
        PanelTest::TearDown();
    }
};

TEST_F(ProgramIconTest, everyWindowAndEveryBoxWearsTheProgramsIcon) {
    const QImage programs = drawn(programIcon());
    ASSERT_FALSE(programs.isNull()) << "the program's icon cannot be drawn: is Qt's SVG icon plugin there?";
    start();
    int onTheDesktop = 0;
    int inTheMdiArea = 0;
    for (const char* name : window_name::kAll) {
        SCOPED_TRACE(name);
        const QWidget& frame = frameOf(windowNamed(name));
        ++(frame.isWindow() ? onTheDesktop : inTheMdiArea);
        EXPECT_TRUE(drawn(frame.windowIcon()) == programs) << "wears another icon than the program's";
    }
    EXPECT_GE(onTheDesktop, 4);  // the main window, the settings panel and the two graph windows
    EXPECT_GE(inTheMdiArea, 10);
    const auto box = makeMessageBox({"OK !!!", MsgButtons::OK, MsgIcon::None, {}});
    EXPECT_TRUE(drawn(box->windowIcon()) == programs)
        << "a message box wears another icon than the program's";
}

}  // namespace
