// WindowSystems: what the window must know of the window systems and window
// managers it runs under, kept as data. Each row names where it comes from;
// a new window manager's way is taught here, never in a backend.
#pragma once

#include <chrono>
#include <string_view>

#include "korvel/gui/FrameSettling.h"

// The window systems the program knows. A backend tells which one it runs
// under by this, never by a name.
enum class TWindowSystemKind { X11, Windows, Wine, Wayland };

// A window system as the window's first show and restore depend on it.
struct TWindowSystem {
    TWindowSystemKind Kind;
    // As recorded rows and messages name it: "X11" (any X window manager),
    // "Windows", "wine" (its X11 driver), "Wayland".
    std::string_view Name;
    // Whether a window first shown maximized keeps the normal bounds it was
    // given, to return to when the user restores it. Where it does not, it is
    // shown normal at those bounds first and maximized once framed.
    bool KeepsNormalBoundsOfMaximizedShow;
    // Whether the window manager's frame is measured after the map and the
    // window placed again until it settles; elsewhere the system itself puts
    // the frame where it was asked to be.
    bool SettlesFrame;
    // Whether the bounds a maximized or minimized window returns to are given
    // relative to its monitor's work area, as Windows' window placement
    // documents them ("workspace coordinates"), rather than to the screen.
    // They differ where a taskbar or panel sits at the top or left.
    bool NormalBoundsInWorkArea = false;
    // A window mapped normal to be maximized once placed waits at most this
    // long, from the map, for the word that it has been placed (its frame
    // seen where it was asked to be on X11, the window manager's offer of the
    // focus under wine): no window manager, or one that keeps the window
    // elsewhere, sends none. The offer comes within tens of milliseconds,
    // some hundreds on a busy machine.
    std::chrono::milliseconds PlacedWait{0};
    // A normal frame becomes the one a maximized or minimized window returns
    // to once it has stayed this long: a window manager may move the frame
    // as it minimizes the window (openbox's animation), before it marks the
    // window hidden. Zero where the system reports the state with the move.
    std::chrono::milliseconds NormalTime{0};
    // Whether a window back in the normal state elsewhere than it left it is
    // put back: a window manager that maximizes a window itself may forget
    // where it was (wine's X11 driver). Elsewhere the window manager keeps
    // the bounds it learnt, and where it puts the window is its own.
    bool PutsBackNormalBounds = false;
};

// The row of Kind; every kind has one.
const TWindowSystem& WindowSystem(TWindowSystemKind Kind) noexcept;

// The row whose Name is Name, exactly. An unknown name is an error that names
// it (Exception), never another system's row.
const TWindowSystem& WindowSystem(std::string_view Name);

// How long a window waits on a window manager that frames it. Each counts
// from the map, except SettleTime, which counts from the first look at the
// framed window.
struct TSettleTimings {
    // The window is looked at after each change the window system reports
    // for it, and every Interval besides.
    std::chrono::milliseconds Interval{50};
    // Settled this long after it is framed: some window managers publish the
    // margins several times.
    std::chrono::milliseconds SettleTime{1000};
    // Given up on this long after the map, for one that never frames it.
    std::chrono::milliseconds FrameLimit{10000};
    // How long a window manager is given to answer the request for its
    // frame's extents before the map. Those that answer do so within a few
    // tens of milliseconds; a missed answer costs a second placement a moment
    // after the window appears.
    std::chrono::milliseconds AnswerLimit{200};
};

inline constexpr TSettleTimings SettleTimings{};

// Whether the window manager of that name (_NET_WM_NAME on its supporting
// window) answers the request for its frame's extents that it advertises.
// Fluxbox advertises it and never answers: asking would hold every start back.
bool AnswersFrameRequest(std::string_view ManagerName);

// Whether a window manager's frame window, with these margins around the
// window, already holds it. One that does not is still being built: KWin
// makes its frame 1 by 1 first.
bool HoldsWindow(const TMargins& FromFrameWindow);
