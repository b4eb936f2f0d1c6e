/*
 * Forwards the window events of the program's own top-level windows to each window's
 * WindowPlacement, through one event filter installed on the whole application. It also forwards
 * changes in the screens' available areas, screen removals and X11 frame-extent changes.
 * keepWindowsOnScreen creates a single ScreenKeeper owned by the application and installs it as
 * that filter; later calls do nothing while it lives. The filter only observes: it never stops an
 * event from reaching its target.
 */
#include "platform/ui/screen_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/ui/window_placement.h"
#include "platform/ui/x11_frame_extents.h"

namespace sq {

namespace {

// Windows of their own; menus, tool tips and the like are the toolkit's to place.
bool isKeptWindow(const QWidget& w) {
    if (!w.isWindow()) return false;
    const Qt::WindowType type = w.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QWidget* keptWindow(QObject* watched) {
    // The static_cast is sound only because isWidgetType has just confirmed the object is a
    // QWidget.
    if (!watched->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(watched);
    return isKeptWindow(*w) ? w : nullptr;
}

WindowPlacement* placementOf(QObject* watched) {
    QWidget* w = keptWindow(watched);
    return w ? WindowPlacement::find(*w) : nullptr;
}

// The kept top-level widget whose native window `watched` is, when that window is exposed.
QWidget* exposedWindow(QObject* watched) {
    if (!watched->isWindowType()) return nullptr;
    auto* handle = static_cast<QWindow*>(watched);
    if (!handle->isExposed()) return nullptr;
    // The widget found by native id must have this very QWindow as its own handle, so a native
    // child widget's window never stands for a top-level one.
    QWidget* w = QWidget::find(handle->winId());
    return w && w->windowHandle() == handle && isKeptWindow(*w) ? w : nullptr;
}

// Every kept window on `screen` (all of them for nullptr) is placed again: its screen's available
// area has changed, or a screen has gone and the toolkit moves its windows to another.
void placeAgainOn(const QScreen* screen) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        WindowPlacement* placement = placementOf(w);
        // A null screen matches every window, which is how a screen removal reaches all of them.
        if (placement && (!screen || w->screen() == screen)) placement->screenChanged();
    }
}

class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QObject* parent) : QObject(parent) {
        // The destructor replaces this callback with an empty one, so frame-extent changes never
        // reach a keeper that has gone.
        onX11FrameExtentsChange([](QWidget& w) {
            if (WindowPlacement* placement = placementOf(&w)) placement->bordersChanged();
        });
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        // Screens added later are watched as well, each connection capturing its own screen.
        connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenKeeper::watch);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [] { placeAgainOn(nullptr); });
    }
    ~ScreenKeeper() override { onX11FrameExtentsChange({}); }
    ScreenKeeper(const ScreenKeeper&) = delete;
    ScreenKeeper& operator=(const ScreenKeeper&) = delete;

private:
    void watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [screen] { placeAgainOn(screen); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                // WindowPlacement::of is used for Show and Expose, unlike the other events, which
                // reach only windows that placementOf already finds a placement for.
                // Non-spontaneous means the program showed or hid the window, not the window
                // system.
                if (QWidget* w = keptWindow(watched)) WindowPlacement::of(*w).shown(!event->spontaneous());
                break;
            case QEvent::Hide:
                if (WindowPlacement* placement = placementOf(watched))
                    placement->hidden(!event->spontaneous());
                break;
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                if (WindowPlacement* placement = placementOf(watched)) placement->resized();
                break;
            case QEvent::Move:
                if (WindowPlacement* placement = placementOf(watched)) placement->moved();
                break;
            case QEvent::Expose:
                if (QWidget* w = exposedWindow(watched)) WindowPlacement::of(*w).exposed();
                break;
            default:
                break;
        }
        // Returning false lets every event go on to its target.
        return false;
    }
};

}  // namespace

void keepWindowsOnScreen() {
    static QPointer<ScreenKeeper> keeper;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // No keeper is made without a GUI application. The QPointer turns null if the keeper dies with
    // its application, so a later application gets a new one.
    if (keeper || !app) return;
    keeper = new ScreenKeeper(app);
    app->installEventFilter(keeper);
}

}  // namespace sq
