// SettlePolicy: the looks at a window while the window manager frames it,
// from the map until the frame has settled: when the frame is placed again,
// when a window shown maximized is maximized, and when looking ends. The
// caller measures, says how long ago the window was mapped and does what a
// look asks, so the policy runs without a clock or a display.
#pragma once

#include <chrono>
#include <optional>

#include "korvel/gui/FrameSettling.h"
#include "korvel/gui/WindowSystems.h"

// One look at the window.
struct TLook {
    TBounds Client;
    TMargins Margins;
    bool Framed = false;  // mapped and framed by the window manager
    bool Normal = true;   // in the window manager's state: neither maximized nor minimized
    bool Toolkit = true;  // in the toolkit's own state, which lags behind and
                          // may call a window maximized one way only normal
};

// What the window system tells of a top-level window now: the window's own
// area; the frame extents the window manager published, if it did; else the
// outer edge of the window manager's frame window that holds it, if there is
// one; whether it is mapped and viewable; and whether the window manager
// lists a state other than normal (either maximized state alone, full
// screen, hidden).
struct TWindowFacts {
    TBounds Client;
    std::optional<TMargins> Published;
    std::optional<TBounds> FrameWindow;
    bool Viewable = false;
    bool OtherThanNormal = false;
};

// The look those facts give. Published extents are the margins, and the
// window is framed once viewable (extents answered before the map say
// nothing yet of where the window goes). Else the margins are those to the
// frame window, and the window is framed once that holds it (HoldsWindow).
// Without either there are no margins and no frame yet. Toolkit is the
// toolkit's own word on the state.
TLook LookAt(const TWindowFacts& Facts, bool Toolkit);

// What a look asks the caller to do, in this order.
struct TSettleStep {
    std::optional<TBounds> Configure;  // the client area to ask for
    bool Maximize = false;             // maximize the window now
    bool Done = false;                 // stop looking

    bool operator==(const TSettleStep&) const = default;
};

class TSettlePolicy {
public:
    explicit TSettlePolicy(const TSettleTimings& Timings = SettleTimings) : timings_(Timings) {}

    // The frame's placement, from the first show on.
    TFrameSettling& Frame() noexcept { return frame_; }
    const TFrameSettling& Frame() const noexcept { return frame_; }

    // The window was mapped, with the frame placed through Frame(); from now
    // on the caller looks. MaximizeOnceFramed as the show plan says.
    void Begin(bool MaximizeOnceFramed);
    bool Active() const noexcept { return active_; }

    // A look (nothing when the window could not be measured), Elapsed after
    // the map.
    TSettleStep Look(const std::optional<TLook>& Seen, std::chrono::milliseconds Elapsed);

    // To be maximized once framed and not yet asked: the window counts as
    // maximized already.
    bool MaximizePending() const noexcept { return maximizeOnceFramed_; }
    // The form set the window's state itself: the stored state is no longer
    // to be applied.
    void StateSet() noexcept { maximizeOnceFramed_ = false; }

private:
    void MaximizeNow(TSettleStep& Step);

    TSettleTimings timings_;
    TFrameSettling frame_;
    bool active_ = false;
    bool maximizeOnceFramed_ = false;
    bool maximizing_ = false;  // asked for, not yet seen
    std::optional<std::chrono::milliseconds> framedAt_;
};
