/*
 * Builds classic-style forms on Qt widgets. Each Window owns a FormWidget surface; an MDI frame
 * wraps it in a FrameWindow, and an MDI child puts it in a QMdiSubWindow. The outermost widget is
 * the one shown, placed and deleted. FormWidget and FrameWindow route close, resize, activation
 * and hide events back to their Window, which runs its Form_ handlers inside a HandlerScope.
 * WindowRegistry makes windows from named factories and loads them. It moves unloaded ones to a
 * retired list and deletes them on a posted collection, only once no handler of theirs is running.
 * Sizes are in twips, turned into pixels for the window's WindowPlacement.
 */
#include "platform/ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>

#include "platform/ui/form_widget.h"
#include "platform/ui/frame_geometry.h"
#include "platform/ui/mdi_area.h"
#include "platform/ui/post_once.h"
#include "platform/ui/screen_keeper.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_placement.h"
#include "platform/vb_error.h"

namespace sq {

// ---------------------------------------------------------------------------------------------
// FormWidget / FrameWindow

FormWidget::FormWidget(Window* window, QWidget* parent) : QWidget(parent), m_window(window) {}

void FormWidget::dock(QWidget* widget, Align align) {
    // Drops any earlier entry for this widget and any entry whose widget is null. Docking the same
    // widget again therefore changes its edge, and Align::None only undocks it.
    m_docked.erase(std::remove_if(m_docked.begin(), m_docked.end(),
                                  [widget](const Docked& d) { return d.widget == widget || !d.widget; }),
                   m_docked.end());
    if (align != Align::None) {
        // The list order is the layout order: a widget docked earlier takes its edge of the free
        // area first.
        m_docked.push_back({widget, align});
        widget->installEventFilter(this);
    }
    relayout();
}

void FormWidget::relayout() {
    // Setting a docked widget's geometry sends it a Resize, which comes back through eventFilter;
    // this flag stops that from re-entering the layout.
    if (m_layingOut) return;
    m_layingOut = true;
    // For example, with a 400 by 300 surface, a top bar 30 high and a bottom bar 20 high: the top
    // bar gets (0,0,400,30) and the free top becomes 30. The bottom bar goes at y 299+1-20 = 280
    // and the free bottom becomes 279. The fill widget then gets (0,30,400,250).
    QRect free = rect();
    for (const Docked& d : m_docked) {
        QWidget* w = d.widget;
        if (!w || w->isHidden()) continue;
        switch (d.align) {
            case Align::Top:
                w->setGeometry(free.left(), free.top(), free.width(), w->height());
                free.setTop(free.top() + w->height());
                break;
            case Align::Bottom:
                w->setGeometry(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
                free.setBottom(free.bottom() - w->height());
                break;
            case Align::Left:
                w->setGeometry(free.left(), free.top(), w->width(), free.height());
                free.setLeft(free.left() + w->width());
                break;
            case Align::Right:
                w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), free.height());
                free.setRight(free.right() - w->width());
                break;
            case Align::None:
                break;
        }
    }
    // normalized keeps the fill's size from going negative where the docked widgets take more than
    // the surface holds.
    if (m_fill) m_fill->setGeometry(free.normalized());
    m_layingOut = false;
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
    // The surface filters both its docked widgets and, for an MDI child, the sub-window that is
    // its parent; only the latter reports state changes.
    if (watched == parent()) {  // the MDI child frame around the surface
        if (event->type() == QEvent::WindowStateChange && m_window) m_window->noteChildState();
        return QWidget::eventFilter(watched, event);
    }
    // A docked widget that changes its size or visibility moves the others.
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            relayout();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
    if (m_window) m_window->runResize();
}

void FormWidget::closeEvent(QCloseEvent* event) {
    // The close is ignored so the toolkit does not hide the widget itself. Unload decides, runs
    // Form_Unload and hides the window through Hide.
    event->ignore();
    if (m_window) m_window->userClose();
}

void FormWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // However the surface comes to be hidden, a modal Show's event loop ends with it.
    if (m_window && m_window->m_modalLoop) m_window->m_modalLoop->quit();
}

bool FormWidget::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_window) m_window->runActivate();
    return QWidget::event(event);
}

FrameWindow::FrameWindow(Window* window) : m_window(window) {}

void FrameWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_window) m_window->userClose();
}

bool FrameWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_window) m_window->runActivate();
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------------
// Window

Window::Window(std::string name, WindowKind kind, int16_t* openFlag)
    : m_name(std::move(name)), m_kind(kind), m_openFlag(openFlag) {
    // The watcher is installed before any widget exists, so it sees the window's first events.
    keepWindowsOnScreen();
    ensureShell();
}

Window::~Window() {
    if (m_modalLoop) m_modalLoop->quit();
    // The registry's MDI area is cleared only if it is still this frame's, not one a later frame
    // set.
    if (m_kind == WindowKind::MdiFrame && windows().mdiArea() == m_mdiArea.data())
        windows().setMdiArea(nullptr);
    // Detach the widgets first, so no event reaches a half-destroyed window.
    if (m_surface) m_surface->detach();
    if (m_frame) m_frame->detach();
    // Deleting the outermost widget also deletes the surface and the MDI area, which are its
    // children.
    delete outer();
}

void Window::ensureShell() {
    switch (m_kind) {
        case WindowKind::MdiFrame: {
            auto* frame = new FrameWindow(this);
            m_frame = frame;
            m_surface = new FormWidget(this, frame);
            frame->setCentralWidget(m_surface);
            m_mdiArea = newMdiArea(m_surface);
            m_surface->setFillWidget(m_mdiArea);
            // Later MdiChild windows are added to this area.
            windows().setMdiArea(m_mdiArea);
            break;
        }
        case WindowKind::MdiChild:
            m_surface = new FormWidget(this, nullptr);
            // With no MDI frame open, a child's surface has no parent and is shown as a top-level
            // window of its own.
            if (QMdiArea* area = windows().mdiArea()) {
                m_subWindow = area->addSubWindow(m_surface);
                m_subWindow->hide();
                // The surface watches its sub-window so that noteChildState can track maximise and
                // minimise.
                m_subWindow->installEventFilter(m_surface);
            }
            break;
        case WindowKind::TopLevel:
            m_surface = new FormWidget(this, nullptr);
            break;
    }
    m_surface->setObjectName(QString::fromStdString(m_name));
    m_surface->hide();
    // The placement asks, through the first and third callbacks, whether the window is loaded and
    // whether its resize handler is running. It calls the second to run framed() inside a handler
    // scope.
    WindowPlacement::of(*outer()).setOwner({[this] { return m_loaded; },
                                            [this] {
                                                HandlerScope scope(this);
                                                framed();
                                            },
                                            [this] { return m_inResize; }});
}

WindowPlacement& Window::placement() const {
    return WindowPlacement::of(*outer());
}

QWidget* Window::surface() const {
    return m_surface;
}
QMainWindow* Window::mainWindow() const {
    return m_frame;
}
QMdiArea* Window::mdiArea() const {
    return m_mdiArea;
}

QWidget* Window::outer() const {
    if (m_frame) return m_frame;
    if (m_subWindow) return m_subWindow;
    return m_surface;
}

void Window::Load() {
    // Loading twice does nothing; the open flag reads -1 while loaded and 0 after Unload.
    if (m_loaded) return;
    m_loaded = true;
    if (m_openFlag) *m_openFlag = -1;
    HandlerScope scope(this);
    Form_Load();
}

namespace {
// Shows a window maximised, minimised or normal; a normal show also restores a maximised one.
void showInState(QWidget* w, WindowState state) {
    switch (state) {
        case WindowState::Maximized:
            w->showMaximized();
            break;
        case WindowState::Minimized:
            w->showMinimized();
            break;
        case WindowState::Normal:
            w->showNormal();
            break;
    }
}
}  // namespace

void Window::Show(ShowMode mode) {
    Load();
    // Form_Load may itself have called Unload.
    if (!m_loaded) return;  // the load handler unloaded the window
    QWidget* w = outer();
    const Qt::WindowModality before = w->windowModality();
    // A top-level window shown modally takes its modality before its first show. Changing it later
    // takes a hide and a show, and a window hidden and shown again while the window manager is
    // still framing it may never be mapped.
    const bool modalLoop = mode == ShowMode::Modal && !windows().modalHook();
    if (modalLoop && w->isWindow() && !w->isVisible()) w->setWindowModality(Qt::ApplicationModal);
    if (w != m_surface) m_surface->show();
    // giveDefaultChildFrame does nothing unless the window is an MDI child inside an area.
    if (!placement().givenByCode()) giveDefaultChildFrame();
    showInState(w, stateToShowIn());
    w->raise();
    if (m_subWindow && m_subWindow->mdiArea()) m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
    shown(mode);
    if (mode != ShowMode::Modal) return;
    // With a modal hook set, the hook is called in place of an event loop, and the window's
    // modality is left as it is.
    if (const auto& hook = windows().modalHook()) {
        HandlerScope scope(this);
        hook(*this);
        return;
    }
    QEventLoop loop;
    m_modalLoop = &loop;
    // A window that was already visible when shown modally gets its modality only through a hide
    // and a show.
    if (w->isWindow() && w->windowModality() != Qt::ApplicationModal) {
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
    HandlerScope scope(this);
    // The loop is not entered if a handler has already unloaded or hidden the window. It ends
    // through Hide, the surface's hideEvent or the destructor.
    if (m_loaded && m_surface->isVisible()) loop.exec();
    m_modalLoop = nullptr;
    // The earlier modality comes back, so a later non-modal Show is not application-modal.
    if (m_loaded && w->isWindow()) w->setWindowModality(before);
}

// An MDI child that its code never placed gets the classic default frame on its first show: three
// quarters of the area each way (never less than its minimum), in the area's top-left corner. A
// child shown maximised returns to it when the user restores it.
void Window::giveDefaultChildFrame() {
    if (!m_subWindow || !m_subWindow->mdiArea()) return;
    const QSize area = m_subWindow->mdiArea()->viewport()->size();
    // For example, an 800 by 600 viewport gives 600 by 450; with a minimum of 700 by 300 the
    // result is 700 by 450.
    const QSize size =
        QSize(area.width() * 3 / 4, area.height() * 3 / 4).expandedTo(m_subWindow->minimumSize());
    placement().give(QRect(QPoint(0, 0), size));
}

// A child shown while a maximised one is in front of the MDI area is shown maximised as well.
WindowState Window::stateToShowIn() const {
    // This applies only while the child is still hidden, that is, on a first show or a show after
    // Hide.
    const bool maximisedInFront = m_subWindow && m_subWindow->isHidden() && m_subWindow->mdiArea() &&
                                  maximisedChildInFront(*m_subWindow->mdiArea(), m_subWindow);
    return maximisedInFront && m_state == WindowState::Normal ? WindowState::Maximized : m_state;
}

void Window::Hide() {
    QWidget* w = outer();
    if (w) w->hide();
    if (m_modalLoop) m_modalLoop->quit();
}

void Window::Unload() {
    // The flag stops Form_Unload from unloading the window again from within itself.
    if (!m_loaded || m_unloading) return;
    m_unloading = true;
    {
        HandlerScope scope(this);
        try {
            Form_Unload();
        } catch (...) {
            // If Form_Unload throws, the window stays loaded and can be unloaded again.
            m_unloading = false;
            throw;
        }
    }
    if (m_openFlag) *m_openFlag = 0;
    m_loaded = false;
    m_unloading = false;
    // Hide also ends a running modal loop. retire only moves the window to the retired list, and
    // deletion waits for collectUnloaded.
    Hide();
    windows().retire(this);
}

void Window::userClose() {
    Unload();
}

void Window::runResize() {
    if (!m_loaded) return;
    // A resize that arrives while the handler runs is not run nested; it only asks the running
    // loop for one more round.
    if (m_inResize) {
        m_resizeAgain = true;
        return;
    }
    m_inResize = true;
    // The size the window has now supersedes a request the handler made for an earlier one, unless
    // the window manager has just framed the window: then the handler works from the frame last given.
    if (outer()->isWindow()) placement().supersedeRequest();
    HandlerScope scope(this);
    // A handler that changes the size is run once more for the new size, as the classic runtime does.
    for (int round = 0; round < 4; ++round) {
        m_resizeAgain = false;
        Form_Resize();
        if (!m_resizeAgain || !m_loaded) break;
    }
    m_inResize = false;
}

void Window::runActivate() {
    if (!m_loaded) return;
    HandlerScope scope(this);
    Form_Activate();
}

bool Window::Visible() const {
    QWidget* w = outer();
    return w && m_loaded && !w->isHidden();
}

void Window::setCaption(const std::string& caption) {
    QString text = QString::fromStdString(caption);
    m_surface->setWindowTitle(text);
    if (outer() != m_surface) outer()->setWindowTitle(text);
}

std::string Window::Caption() const {
    return outer()->windowTitle().toStdString();
}

void Window::setWindowState(WindowState state) {
    m_state = state;
    placement().dropRequest();
    QWidget* w = outer();
    if (w->isHidden()) return;
    showInState(w, state);
}

WindowState Window::windowState() const {
    QWidget* w = outer();
    if (w->isHidden()) return m_state;
    // For a child, the state comes from its change events rather than the toolkit's flags (see
    // noteChildState).
    if (m_subWindow) return m_childState;
    if (w->isMinimized()) return WindowState::Minimized;
    if (w->isMaximized()) return WindowState::Maximized;
    return WindowState::Normal;
}

// The toolkit drops a maximised child's flag for the length of any resize that is no change of
// state, its area's resize of it included, and sets it again only after the child's contents were
// laid out; the state the child's change events last gave is the one its area keeps.
void Window::noteChildState() {
    const Qt::WindowStates state = m_subWindow->windowState();
    // Where both flags are set, minimised wins.
    m_childState = state & Qt::WindowMinimized   ? WindowState::Minimized
                   : state & Qt::WindowMaximized ? WindowState::Maximized
                                                 : WindowState::Normal;
}

void Window::Move(double left, double top, double width, double height) {
    placement().give(QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height)));
}

QRect Window::frameRect() const {
    // A frame that was requested but not yet applied is returned first, so Left read right after
    // Move gives the value asked for.
    if (const std::optional<QRect> requested = placement().requested()) return *requested;
    return currentFrame();
}

QRect Window::currentFrame() const {
    QWidget* w = outer();
    // A top-level window's frame comes from its placement, including the window manager's frame. A
    // child's frame is its geometry within the MDI area.
    return w->isWindow() ? placement().outerFrame() : w->frameGeometry();
}

// The other three values come from frameRect, so a pending request is kept rather than overwritten
// by the current frame.
void Window::setWidth(double twips) {
    Move(Left(), Top(), twips, Height());
}
void Window::setHeight(double twips) {
    Move(Left(), Top(), Width(), twips);
}
double Window::Left() const {
    return toTwips(frameRect().x());
}
double Window::Top() const {
    return toTwips(frameRect().y());
}
double Window::Width() const {
    return toTwips(frameRect().width());
}
double Window::Height() const {
    return toTwips(frameRect().height());
}
double Window::ScaleWidth() const {
    // The scale sizes are the surface's, which excludes any frame or sub-window border.
    return toTwips(m_surface->width());
}
double Window::ScaleHeight() const {
    return toTwips(m_surface->height());
}

void Window::setMinimumSizeTwips(double width, double height) {
    outer()->setMinimumSize(toPixels(width), toPixels(height));
}

void Window::centre() {
    QRect area;
    // A child is centred in its MDI viewport, any other window in the primary screen's available
    // area; with no screen, nothing moves.
    if (m_subWindow && m_subWindow->mdiArea()) {
        area = m_subWindow->mdiArea()->viewport()->rect();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    const QRect frame = currentFrame();
    // For example, a 1920 by 1040 area at (0,0) and an 800 by 600 frame give (560,220). A frame
    // larger than the area gets a negative offset.
    const QPoint centred(area.x() + (area.width() - frame.width()) / 2,
                         area.y() + (area.height() - frame.height()) / 2);
    placement().moveTo(centred);
}

QFont Window::font() const {
    return m_surface->font();
}

double Window::textWidthTwips(const std::string& text) const {
    return sq::textWidthTwips(font(), text);
}

// ---------------------------------------------------------------------------------------------
// HandlerScope

Window* windowOf(const QWidget* widget) {
    // Walks up the parents to the nearest FormWidget, so a control anywhere inside a form finds
    // that form's window.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<const FormWidget*>(w)) return form->window();
    }
    return nullptr;
}

HandlerScope::HandlerScope(const QWidget* widget) : HandlerScope(windowOf(widget)) {}

HandlerScope::HandlerScope(Window* window) : m_window(window) {
    if (m_window) {
        // The scope keeps the surface so that it can tell, at its end, whether the window's
        // widgets are still there. If the surface has gone, the window is not touched.
        m_guard = m_window->m_surface;
        ++m_window->m_handlerDepth;
    }
}

HandlerScope::~HandlerScope() {
    if (!m_window || !m_guard) return;
    // collectUnloaded skips windows with a handler running, so the last handler to leave an
    // unloaded window asks for collection again.
    if (--m_window->m_handlerDepth == 0 && !m_window->m_loaded) windows().scheduleCollect();
}

// ---------------------------------------------------------------------------------------------
// WindowRegistry

WindowRegistry::~WindowRegistry() {
    // At program exit the application (and with it every widget) may already be gone.
    if (QCoreApplication::instance()) return;
    for (auto& w : m_loaded) (void)w.release();
    for (auto& w : m_unloaded) (void)w.release();
}

WindowRegistry& WindowRegistry::get() {
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::setMdiArea(QMdiArea* area) {
    m_mdiArea = area;
}
QMdiArea* WindowRegistry::mdiArea() const {
    return m_mdiArea;
}

void WindowRegistry::registerWindow(const std::string& name, WindowFactory factory) {
    // Registering a name again replaces its factory.
    m_factories[name] = std::move(factory);
}

bool WindowRegistry::isRegistered(const std::string& name) const {
    return m_factories.count(name) != 0;
}

Window& WindowRegistry::window(const std::string& name) {
    // A loaded window by that name is returned as it is. A retired window not yet collected is not
    // reused: a new one is made and loaded.
    if (Window* w = find(name)) return *w;
    auto it = m_factories.find(name);
    // An unknown name, or a name whose factory is empty, raises kInvalidCall.
    if (it == m_factories.end() || !it->second) raise(kInvalidCall, "No window named " + name);
    return adopt(it->second());
}

Window* WindowRegistry::find(const std::string& name) const {
    for (const auto& w : m_loaded)
        if (w->name() == name) return w.get();
    return nullptr;
}

void WindowRegistry::unload(const std::string& name) {
    if (Window* w = find(name)) w->Unload();
}

void WindowRegistry::unloadAll() {
    std::vector<Window*> order;
    for (const auto& w : m_loaded) order.push_back(w.get());
    // The loaded windows are unloaded in reverse order, the newest first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // A handler may have unloaded (and retired) some of them meanwhile.
        bool stillLoaded =
            std::any_of(m_loaded.begin(), m_loaded.end(), [p = *it](const auto& w) { return w.get() == p; });
        if (stillLoaded) (*it)->Unload();
    }
}

std::vector<std::string> WindowRegistry::loadedNames() const {
    std::vector<std::string> names;
    for (const auto& w : m_loaded) names.push_back(w->name());
    return names;
}

Window& WindowRegistry::adopt(std::unique_ptr<Window> window) {
    Window* w = window.get();
    // The window is listed before Load, so find and window() see it while Form_Load runs.
    m_loaded.push_back(std::move(window));
    w->Load();
    return *w;
}

void WindowRegistry::retire(Window* window) {
    auto it =
        std::find_if(m_loaded.begin(), m_loaded.end(), [window](const auto& w) { return w.get() == window; });
    // Retiring a window that is not loaded, such as one retired already, does nothing.
    if (it == m_loaded.end()) return;
    m_unloaded.push_back(std::move(*it));
    m_loaded.erase(it);
    scheduleCollect();
}

void WindowRegistry::scheduleCollect() {
    if (!QCoreApplication::instance()) return;
    // postOnce keeps only one collection pending at a time.
    postOnce(QCoreApplication::instance(), m_collectScheduled, [this] { collectUnloaded(); });
}

void WindowRegistry::collectUnloaded() {
    // Deleting a window may run code that unloads others, so take the deletable ones out first.
    std::vector<std::unique_ptr<Window>> done;
    for (auto it = m_unloaded.begin(); it != m_unloaded.end();) {
        // A retired window whose handler is still running, or which was loaded again, stays for a
        // later collection.
        if ((*it)->handlerDepth() == 0 && !(*it)->isLoaded()) {
            done.push_back(std::move(*it));
            it = m_unloaded.erase(it);
        } else {
            ++it;
        }
    }
    // Destructors run only here, after m_unloaded is consistent again, so they may retire other
    // windows safely.
    done.clear();
}

void WindowRegistry::reset() {
    // The hook is cleared first. The remaining windows are unloaded through their handlers and
    // then dropped at once, without waiting for a collection.
    m_modalHook = nullptr;
    unloadAll();
    m_loaded.clear();
    m_unloaded.clear();
    m_factories.clear();
    m_mdiArea = nullptr;
}

}  // namespace sq
