// SettlePolicy: the looks at a window while the window manager frames it,
// from the map until the frame has settled: when the frame is placed again,
// when the window manager has placed the window where it was asked to be,
// and when looking ends. The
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
    // The frame is where it was asked to be, as the window manager has it:
    // the word that the window is placed (TWindowEventKind::Placed). Told
    // once, and at the end of the looks at the latest.
    bool Placed = false;
    bool Done = false;  // stop looking

    bool operator==(const TSettleStep&) const = default;
};

class TSettlePolicy {
public:
    explicit TSettlePolicy(const TSettleTimings& Timings = SettleTimings) : timings_(Timings) {}

    // The frame's placement, from the first show on.
    TFrameSettling& Frame() noexcept { return frame_; }
    const TFrameSettling& Frame() const noexcept { return frame_; }

    // The window was mapped, with the frame placed through Frame(); from now
    // on the caller looks. TellPlaced: whether the word that the window is
    // placed is wanted (a maximize waits for it).
    void Begin(bool TellPlaced);
    bool Active() const noexcept { return active_; }

    // A look (nothing when the window could not be measured), Elapsed after
    // the map.
    TSettleStep Look(const std::optional<TLook>& Seen, std::chrono::milliseconds Elapsed);

    // The window was asked to be maximized: until the window manager shows
    // it maximized, it is on its way there, not normal.
    void MaximizeAsked() noexcept { maximizing_ = true; }

private:
    TSettleTimings timings_;
    TFrameSettling frame_;
    bool active_ = false;
    bool tellPlaced_ = false;  // the word is wanted and not yet told
    bool maximizing_ = false;  // asked for, not yet seen
    std::optional<std::chrono::milliseconds> framedAt_;
};
