// FormPlacement: where a form's window is and in which state, from before the
// window exists until after it has gone: the bounds and state held while
// there is no window, how the window is first shown, and the normal bounds a
// maximized or minimized window returns to. The backend asks and acts; every
// choice is made here.
#pragma once

#include <chrono>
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

// What a backend tells of a shown window's life, At after the window was
// mapped. The backend turns its own events into these and does what the
// answer (TWindowStep) asks; every rule of the life is the placement's.
enum class TWindowEventKind {
    // The window was mapped as the show plan said.
    Mapped,
    // The window manager's word that it has placed the window: its frame
    // seen where it was asked to be (X11), its offer of the focus (wine).
    Placed,
    // A moment a step asked to be woken at (WakeAt) has come.
    Woken,
    // The window was moved or sized, or its state changed.
    Changed,
};

struct TWindowEvent {
    std::chrono::milliseconds At{0};
    TWindowEventKind Kind = TWindowEventKind::Woken;
    // The window's state now.
    TWindowState State = wsNormal;
    // Its frame, in the normal state, where it can be measured now.
    std::optional<TBounds> Frame;
    // Changed: the user is dragging the frame.
    bool Dragging = false;
};

// What an event asks of the backend, in this order.
struct TWindowStep {
    std::optional<TBounds> PutBack;  // put the window's frame back here
    bool Maximize = false;           // maximize the window now
    // Send a Woken event at this moment (after the map); a later step's
    // moment replaces an earlier one's.
    std::optional<std::chrono::milliseconds> WakeAt;

    bool operator==(const TWindowStep&) const = default;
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
    // among Monitors within the user's reach (PlaceFrame), in the held
    // state, as System shows a window so that it can be restored to that
    // frame: a window held maximized is placed at its normal bounds first,
    // and so maximizes on their monitor. From here on the window has the
    // bounds and the state.
    TShowPlan Show(const TFrameLimits& Limits, std::span<const TMonitor> Monitors,
                   const TWindowSystem& System);

    // While shown: the bounds a maximized or minimized window returns to.
    const TBounds& NormalBounds() const noexcept { return normal_; }
    // The form set the bounds of a maximized or minimized window.
    void SetNormalBounds(const TBounds& Bounds) { normal_ = Bounds; }

    // The shown window's life, one event at a time, under the window system
    // it was shown for:
    // - A window mapped normal to be maximized once placed (the show plan's
    //   MaximizeOnceFramed) is maximized at the first word that it has been
    //   placed, or once the system's PlacedWait is over; once, and never
    //   when the user has minimized or maximized it meanwhile, nor when the
    //   form has set a state. Until then it counts as maximized
    //   (MaximizePending), so that a close before the window manager has
    //   placed it keeps the state it was shown with.
    // - A window back in the normal state elsewhere than it left it is put
    //   back where the system does that (PutsBackNormalBounds), unless the
    //   user dragged it there.
    // - Otherwise a normal frame becomes the bounds a maximized or minimized
    //   window returns to, once it has stayed the system's NormalTime; a
    //   state other than normal meanwhile drops it, and so does a maximize
    //   still pending (the frame is the window manager's guess).
    TWindowStep On(const TWindowEvent& Event);
    bool MaximizePending() const noexcept { return maximizePending_; }
    // The window was given a state: the form's own, or the planned maximize
    // as the life asked for it. No maximize is pending any more.
    void StateSet() noexcept { maximizePending_ = false; }

    // The window has gone: its last bounds and state are held again.
    void Hidden(const TBounds& Frame, TWindowState State);

private:
    TWindowStep MaximizeIfDue(TWindowState Now);
    TWindowStep Changed(const TWindowEvent& Event);
    TWindowStep Woken(const TWindowEvent& Event);

    TBounds bounds_;
    TWindowState state_ = wsNormal;
    bool shown_ = false;
    TBounds normal_;
    bool leftNormal_ = false;                // maximized or minimized since normal_ was seen
    bool maximizePending_ = false;           // mapped normal, to be maximized once placed
    bool maximizeAsked_ = false;             // placed, or the wait for it over
    const TWindowSystem* system_ = nullptr;  // shown under
    // A normal frame seen, to become normal_ once it has stayed.
    std::optional<std::chrono::milliseconds> normalSeenAt_;
};
