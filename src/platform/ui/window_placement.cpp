#include "platform/ui/window_placement.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/ui/frame_borders.h"
#include "platform/ui/frame_geometry.h"
#include "platform/ui/post_once.h"

namespace sq {

namespace {

// The states in which the window manager, not the window's frame, decides where the window stands.
Qt::WindowStates framedByState(const QWidget& window) {
    return window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

}  // namespace

WindowPlacement& WindowPlacement::of(QWidget& window) {
    if (WindowPlacement* placement = find(window)) return *placement;
    return *new WindowPlacement(window);
}

WindowPlacement* WindowPlacement::find(const QWidget& window) {
    return window.findChild<WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly);
}

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), m_window(window) {
    readBorders();
    noteBorders();
}

QMargins WindowPlacement::borders() const {
    if (m_statedBorders) return *m_statedBorders;
    const QRect client = m_window.geometry();
    const QRect frame = sq::outerFrame(m_window.frameGeometry(), client);
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect WindowPlacement::outerFrame() const {
    return m_window.geometry().marginsAdded(borders());
}

bool WindowPlacement::framingPending() const {
    if (!m_managerFrames || !m_window.isVisible()) return false;
    // The manager maps the window once it has framed and placed it.
    const QWindow* handle = m_window.windowHandle();
    return !handle || !handle->isExposed() || !m_statedBorders;
}

void WindowPlacement::give(const QRect& frame) {
    m_givenByCode = true;
    if (!m_window.isWindow()) {
        applyInParent(frame);
        return;
    }
    const QRect fitted = fitInside(frame, availableAreaOf(m_window));
    // A hidden window takes it at once, so that it shows at this size (and keeps it as its restored
    // size when shown maximised); framed with other borders than those known now, it takes it again
    // then (frameDueAgain).
    const bool waits =
        !m_window.isHidden() && ((m_owner.layingOut && m_owner.layingOut()) || framingPending());
    if (waits)
        request(fitted);
    else
        apply(fitted);
}

// A top-level window's size is the window system's to give: a request goes out and the answer comes
// back later as a resize. Sizes a resize handler sets (the width, then the height) are therefore
// gathered into one request, sent once the event that ran the handler has been handled, so that no
// answer to a half-made request can arrive after the whole one, and the frame's layout is never
// resized from inside its own layout pass.
void WindowPlacement::request(const QRect& frame) {
    m_requested = frame;
    postOnce(this, m_requestPosted, [this] { applyRequested(); });
}

// The one place where a frame waits: while the window manager is framing the window, until its
// borders are stated (keepOnScreen gives it then). A window hidden meanwhile takes it at once.
void WindowPlacement::applyRequested() {
    if (!m_requested || !placeable() || !m_window.isVisible() || framingPending()) return;
    apply(*m_requested);
}

// Gives the window the outer frame `frame` now; its client area is the frame less the borders. The
// window is checked against the screen once the event being handled is done.
void WindowPlacement::apply(const QRect& frame) {
    m_requested.reset();
    m_applied = frame;
    m_appliedBorders = borders();
    const QRect client = frame.marginsRemoved(m_appliedBorders);
    const QSize size(std::max(0, client.width()), std::max(0, client.height()));
    if (!m_owner.placeable) {  // a toolkit dialog: its limits give way
        m_window.setMinimumSize(m_window.minimumSize().boundedTo(size));
        m_window.setMaximumSize(m_window.maximumSize().expandedTo(size));
    }
    m_window.move(frame.topLeft());
    m_window.resize(size);
    if (m_window.isVisible()) scheduleCheck();
}

// A window inside another (an MDI child): no window manager and no screen to keep to.
void WindowPlacement::applyInParent(const QRect& frame) {
    m_requested.reset();
    m_applied = frame;
    const QSize borders = m_window.frameGeometry().size() - m_window.geometry().size();
    m_window.move(frame.topLeft());
    m_window.resize(std::max(0, frame.width() - borders.width()),
                    std::max(0, frame.height() - borders.height()));
}

std::optional<QRect> WindowPlacement::requested() const {
    if (m_requested) return m_requested;
    return frameDueAgain();
}

void WindowPlacement::moveTo(const QPoint& topLeft) {
    m_givenByCode = true;
    m_window.move(topLeft);
    if (m_requested) m_requested->moveTopLeft(topLeft);
    if (m_applied) m_applied->moveTopLeft(topLeft);
}

bool WindowPlacement::standsWhereGiven() const {
    if (m_requested || !m_applied) return true;
    const QRect now = m_window.isWindow() ? outerFrame() : m_window.frameGeometry();
    return now.topLeft() == m_applied->topLeft();
}

void WindowPlacement::supersedeRequest() {
    // A window being shown reports the size it was given while hidden: no news.
    if (m_showing == Showing::Unshown || framingPending()) return;
    m_requested.reset();
    // The handler about to run lays the window out for the frame due again, if one is.
    if (std::optional<QRect> again = frameDueAgain()) request(*again);
}

// The one way a frame goes out again. Borders other than those the last frame was applied with: the
// frame went to a window the window manager had not framed yet (hidden, or shown minimised or
// maximised and restored since), or has framed anew, so it is due again.
std::optional<QRect> WindowPlacement::frameDueAgain() const {
    if (!m_applied || !inNormalState() || borders() == m_appliedBorders) return std::nullopt;
    return fitInside(*m_applied, availableAreaOf(m_window));
}

bool WindowPlacement::placeable() const {
    return !m_owner.placeable || m_owner.placeable();
}

bool WindowPlacement::inNormalState() const {
    return !framedByState(m_window);
}

bool WindowPlacement::restored() const {
    return m_window.isVisible() && inNormalState();
}

void WindowPlacement::shown(bool byCode) {
    if (byCode || m_showing == Showing::Unshown) {
        m_showing = Showing::AwaitingFrame;
        m_tries = 0;
        m_asked = QRect();
        m_managerFrames = frameBorders().statedByManager();
    }
    noteBorders();
    scheduleCheck();
}

void WindowPlacement::hidden(bool byCode) {
    m_awaitingExposure = true;
    if (!byCode) return;
    m_showing = Showing::Unshown;
    // A frame that waited for the window manager goes out now, as to any hidden window.
    if (m_requested) apply(*m_requested);
}

// The first exposure after a show or a restore ends the window manager's framing: its borders are
// read then, and again whenever it states new ones.
void WindowPlacement::exposed() {
    if (!m_awaitingExposure) return;
    m_awaitingExposure = false;
    bordersChanged();
}

void WindowPlacement::bordersChanged() {
    readBorders();
    noteBorders();
    scheduleCheck();
}

// A window manager may frame a window without moving or resizing it; on X11 it says so
// (bordersChanged), elsewhere the window learns of its borders when it next moves. A window the
// user only moves stays where it is put.
void WindowPlacement::moved() {
    if (borders() == m_bordersSeen) return;
    noteBorders();
    scheduleCheck();
}

void WindowPlacement::resized() {
    noteBorders();
    scheduleCheck();
}

void WindowPlacement::screenChanged() {
    m_tries = 0;
    m_asked = QRect();
    scheduleCheck();
}

void WindowPlacement::readBorders() {
    m_statedBorders = frameBorders().stated(m_window);
}

// Checked once the event that moved the window has been handled, and the window's own resize
// handler has had its say.
void WindowPlacement::scheduleCheck() {
    postOnce(this, m_checkPosted, [this] { check(); });
}

void WindowPlacement::check() {
    keepOnScreen();
    reportChange();
}

void WindowPlacement::keepOnScreen() {
    if (!restored() || !placeable() || framingPending()) return;
    if (m_showing == Showing::AwaitingFrame) {
        m_showing = Showing::Shown;
        if (m_owner.framed) m_owner.framed();
        if (!restored()) return;
    }
    if (m_requested) {
        if (!m_requestPosted) applyRequested();
        return;
    }
    if (std::optional<QRect> again = frameDueAgain()) {
        apply(*again);
        return;
    }
    const QRect now = outerFrame();
    const QRect fitted = fitInside(now, availableAreaOf(m_window));
    if (fitted == now) {
        // Inside by itself, the user's or the code's doing, not as the echo of the last ask.
        if (now != m_asked) m_tries = 0;
        return;
    }
    if (askAgain(fitted)) request(fitted);
}

// The one retry rule: a window manager may keep a window where it wants it. Asked kMaxFitTries
// times in a row for the same frame, the window is left where the manager keeps it, until it needs
// another frame, stands inside the area by other means or is shown again. The window reports an
// asked frame at once, before the manager answers, so finding it there proves nothing.
bool WindowPlacement::askAgain(const QRect& frame) {
    m_tries = frame == m_asked ? m_tries + 1 : 1;
    m_asked = frame;
    return m_tries <= kMaxFitTries;
}

void WindowPlacement::reportChange() {
    const QRect frame = outerFrame();
    const Qt::WindowStates state = framedByState(m_window);
    if (frame == m_reportedFrame && state == m_reportedState) return;
    m_reportedFrame = frame;
    m_reportedState = state;
    emit frameChanged();
}

QMargins bordersOf(QWidget& window) {
    return WindowPlacement::of(window).borders();
}

QRect outerFrameOf(QWidget& window) {
    return WindowPlacement::of(window).outerFrame();
}

}  // namespace sq
