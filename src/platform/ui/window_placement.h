#pragma once
// A top-level window's place on the screen, one object per window: the program's windows and the
// toolkit's dialogs and message boxes alike. It keeps the window with its frame inside the screen's
// available area, gives frames asked for by code once the window manager's borders are known, and
// caches those borders, asking the window system again only when they change.
//
// The screen keeper (screen_keeper.h) makes one for each top-level window when it is first shown and
// passes the window's events on to it; the program's windows make theirs with their widgets.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace sq {

// How often in a row a window is asked for a frame on the screen before it is left where a window
// manager that will not have it keeps it: until it needs another frame, is shown again or its
// screen changes.
inline constexpr int kMaxFitTries = 3;

// What the program's own window adds to its placement; a toolkit dialog has none.
struct PlacementOwner {
    // False while the window's code has it unloaded: it is left alone then.
    std::function<bool()> placeable;
    // Once after each show, when the frame is first known and the window is neither minimised nor
    // maximised (a window shown so has it when it is restored).
    std::function<void()> framed;
    // True while the window's resize handler runs: a frame it gives goes out once the event that ran
    // the handler is done.
    std::function<bool()> layingOut;
};

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // The placement of a top-level widget, made on first use and owned by the widget.
    static WindowPlacement& of(QWidget& window);
    [[nodiscard]] static WindowPlacement* find(const QWidget& window);

    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // The program's windows lay themselves out at whatever size they get; a window without an owner
    // (a toolkit dialog) has its minimum and maximum give way to a frame that fits the screen.
    void setOwner(PlacementOwner owner) { m_owner = std::move(owner); }

    // The borders around the window: those its window manager stated when they last changed, else
    // the toolkit's own figure (none before the window is framed).
    [[nodiscard]] QMargins borders() const;
    // The outer frame in screen pixels: the client area and the borders.
    [[nodiscard]] QRect outerFrame() const;

    // A frame given by the window's code, in pixels: the outer frame on the screen, or in its parent
    // for a window inside another (given as it is). On the screen it is kept inside the available
    // area. A hidden window takes it at once; a shown one once the event being handled is done where
    // its resize handler gave it or the window manager is framing it, else at once. Until it has gone
    // out it is the window's frame as far as its code is concerned. A frame that went out with
    // borders other than those the window has now, while it is neither minimised nor maximised, is
    // due again, and goes out again once the window is shown and framed.
    void give(const QRect& frame);
    // The frame given that the window has not taken as given yet: one that waits, or one due again.
    // It is the window's frame as far as its code is concerned.
    [[nodiscard]] std::optional<QRect> requested() const;
    // A change of the window's state supersedes the frame given.
    void dropRequest() { m_requested.reset(); }
    // Moves the window's frame, and any frame given and not yet out, to `topLeft` (centring).
    void moveTo(const QPoint& topLeft);
    // True once code gave the window a frame or a place.
    [[nodiscard]] bool givenByCode() const { return m_givenByCode; }
    // True while the window stands where its frame was last given, by its code or to keep it on the
    // screen: nobody else (its user) has moved it since.
    [[nodiscard]] bool standsWhereGiven() const;
    // The window's size now supersedes a frame its code gave for an earlier one, unless the window
    // is being shown or framed; a frame due again (see give) is the window's frame from now on.
    void supersedeRequest();

    // The window's events, as the screen keeper passes them on. `byCode` is false for the window
    // system's own hide and show (minimising and restoring), which do not end a showing.
    void shown(bool byCode);
    void hidden(bool byCode);
    void exposed();
    void moved();
    void resized();
    // The window manager has stated new borders for the window.
    void bordersChanged();
    // The available area of the window's screen has changed, or its screen has gone: a frame inside
    // the area may be needed, and may be asked for kMaxFitTries times again.
    void screenChanged();

    // Checks the window once the event being handled is done: see keepOnScreen.
    void scheduleCheck();
    // A shown, restored window: a frame that waited for the window manager goes out, or goes out
    // again where it went out with other borders, else the window is asked for a frame inside the
    // screen's available area (the retry rule in askAgain).
    void keepOnScreen();

signals:
    // Once the events that resized the window, changed its state or framed it have been handled and
    // the window was checked against the screen, where its outer frame or its state differs from
    // when this was last emitted. Windows placed by this one's frame place themselves again.
    void frameChanged();

private:
    // Where the window is in its showing; each state decides what a resize, a show and a check do.
    enum class Showing {
        Unshown,        // hidden by code, or not shown yet: a resize reports the size given while
                        // hidden, and a show of any kind begins a showing
        AwaitingFrame,  // shown by code, and not yet found framed and restored: the first check
                        // that finds it so tells the owner
        Shown,          // framed: a show by the window system (a restore) begins no new showing
    };

    explicit WindowPlacement(QWidget& window);
    // True while a window manager is framing the shown window and has not stated its borders: a
    // frame given to the window now would be taken with the wrong borders.
    [[nodiscard]] bool framingPending() const;
    [[nodiscard]] bool placeable() const;
    // Neither minimised nor maximised; restored: so, and shown.
    [[nodiscard]] bool inNormalState() const;
    [[nodiscard]] bool restored() const;
    [[nodiscard]] std::optional<QRect> frameDueAgain() const;
    void request(const QRect& frame);
    void applyRequested();
    void apply(const QRect& frame);
    void applyInParent(const QRect& frame);
    [[nodiscard]] bool askAgain(const QRect& frame);
    void check();
    void reportChange();
    void readBorders();
    void noteBorders() { m_bordersSeen = borders(); }

    QWidget& m_window;
    PlacementOwner m_owner;
    Showing m_showing = Showing::Unshown;
    // Asked when the window is shown: whether a window manager frames it and states its borders.
    bool m_managerFrames = false;
    // Shown or minimised and not mapped since: its next exposure ends the window manager's framing.
    bool m_awaitingExposure = true;
    std::optional<QMargins> m_statedBorders;
    // The borders when the window last moved, resized or was framed: a move that brings others
    // means the window manager framed the window anew.
    QMargins m_bordersSeen;
    std::optional<QRect> m_requested;
    bool m_requestPosted = false;
    bool m_checkPosted = false;
    bool m_givenByCode = false;
    // The frame last applied and the borders the window had then.
    std::optional<QRect> m_applied;
    QMargins m_appliedBorders;
    // The frame last asked for on the window's behalf, and how often in a row: more than
    // kMaxFitTries means given up.
    QRect m_asked;
    int m_tries = 0;
    // The outer frame and the state frameChanged last reported.
    QRect m_reportedFrame;
    Qt::WindowStates m_reportedState;
};

// The borders and the outer frame of a top-level widget, through its placement.
[[nodiscard]] QMargins bordersOf(QWidget& window);
[[nodiscard]] QRect outerFrameOf(QWidget& window);

}  // namespace sq
