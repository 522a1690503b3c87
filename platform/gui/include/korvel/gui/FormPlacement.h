// FormPlacement: where a form's window is and in which state, from before the
// window exists until after it has gone: the bounds and state held while
// there is no window, how the window is first shown, and the normal bounds a
// maximized or minimized window returns to. The backend asks and acts; every
// choice is made here.
#pragma once

#include <optional>
#include <span>

#include "korvel/gui/Graphics.h"
#include "korvel/gui/Peers.h"
#include "korvel/gui/Placement.h"
#include "korvel/gui/Reachable.h"
#include "korvel/gui/WindowSystems.h"

// How a window is first shown: its frame, the state it is mapped in, and
// whether it is maximized once framed (it was mapped normal so that the
// window system learns the bounds to restore it to).
struct TShowPlan {
    TBounds Frame;
    TWindowState MapAs = wsNormal;
    bool MaximizeOnceFramed = false;

    bool operator==(const TShowPlan&) const = default;
};

// The smallest frame for a window system that names none: the minimum
// Windows allows a sizeable window with a caption, which keeps the title bar
// usable, and room for a client area of a pixel inside Margins.
int MinFrameWidth(const TMargins& Margins);
int MinFrameHeight(const TMargins& Margins);

// The sizes a form's frame may have on a monitor of Dpi (ScaledLength): its
// Constraints, designed at PixelsPerInch, scaled by the same rule as its
// size, and never a minimum below the window system's own floor (FloorWidth
// by FloorHeight). A maximum below the minimum is raised to it.
TFrameLimits FrameLimits(const TSizeConstraints& Constraints, double Dpi, int PixelsPerInch,
                         int FloorWidth, int FloorHeight);

class TFormPlacement {
public:
    TFormPlacement() = default;
    TFormPlacement(const TBounds& Bounds, TWindowState State) : bounds_(Bounds), state_(State) {}

    // Whether the window is shown; until then, and once it has gone, the
    // bounds and state below are the window's.
    bool Shown() const noexcept { return shown_; }
    const TBounds& Bounds() const noexcept { return bounds_; }
    TWindowState State() const noexcept { return state_; }
    void SetBounds(const TBounds& Bounds) { bounds_ = Bounds; }
    void SetState(TWindowState State) { state_ = State; }
    // The held bounds with their size, designed at PixelsPerInch, scaled to
    // a monitor of Dpi (ScaledSize), as the form's text and controls grow;
    // the position stays.
    TBounds ScaledBounds(double Dpi, int PixelsPerInch) const;
    // Before the first show: the held bounds become ScaledBounds.
    void ScaleSize(double Dpi, int PixelsPerInch) { bounds_ = ScaledBounds(Dpi, PixelsPerInch); }

    // The first show: the held frame, brought within Limits and placed
    // among Monitors within the user's reach (PlaceFrame), in the held state, as System shows a
    // window so that it can be restored to that frame: a window held maximized is placed at its
    // normal bounds first, and so maximizes on their monitor. From here on
    // the window has the bounds and the state.
    TShowPlan Show(const TFrameLimits& Limits, std::span<const TMonitor> Monitors,
                   const TWindowSystem& System);

    // While shown: the bounds a maximized or minimized window returns to.
    const TBounds& NormalBounds() const noexcept { return normal_; }
    // The form set the bounds of a maximized or minimized window.
    void SetNormalBounds(const TBounds& Bounds) { normal_ = Bounds; }

    // The window changed: its state, and its frame when in the normal state;
    // Dragging while the user drags the frame. A window seen maximized or
    // minimized has no maximize pending any more. A window back in the normal
    // state elsewhere than it left it (a window manager that maximizes a
    // window itself may forget where it was) gives the bounds to put it back
    // at, unless the user dragged it there; otherwise its frame becomes the
    // normal bounds.
    std::optional<TBounds> Changed(const TBounds& Frame, TWindowState State, bool Dragging);

    // A window mapped normal to be maximized once placed (the show plan's
    // MaximizeOnceFramed) and not yet seen maximized or minimized, nor given
    // a state by the form: it counts as maximized, so that a close before
    // the window manager has placed it keeps the state it was shown with.
    bool MaximizePending() const noexcept { return maximizePending_; }
    // For a backend that learns by an event that the window manager has
    // placed the window, or that the wait for it is over: whether to
    // maximize it now, in state Now. True once, and never for a window the
    // user has minimized or maximized meanwhile.
    bool MaximizeDue(TWindowState Now);
    // The window was given a state: the form's own, or the planned maximize
    // as a backend that decides its moment itself asked for it. No maximize
    // is pending any more.
    void StateSet() noexcept { maximizePending_ = false; }

    // The window has gone: its last bounds and state are held again.
    void Hidden(const TBounds& Frame, TWindowState State);

private:
    TBounds bounds_;
    TWindowState state_ = wsNormal;
    bool shown_ = false;
    TBounds normal_;
    bool leftNormal_ = false;       // maximized or minimized since normal_ was seen
    bool maximizePending_ = false;  // mapped normal, to be maximized once placed
    bool maximizeAsked_ = false;    // MaximizeDue has answered
};
