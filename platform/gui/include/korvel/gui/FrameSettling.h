// FrameSettling: how a window's outer frame is kept where it was asked to be
// while the window manager frames it. The frame's margins known before the
// window is mapped are a first guess; the real ones arrive after the map, and
// the window is placed once more with them. Plain logic on measured values:
// the backend measures and configures.
#pragma once

#include <optional>

#include "korvel/gui/Graphics.h"

// The widths of a window manager's frame around the client area.
struct TMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TMargins&) const = default;
};

// The outer frame around Client with margins M, and the client inside Frame.
TBounds OuterFrame(const TBounds& Client, const TMargins& M);
TBounds ClientArea(const TBounds& Frame, const TMargins& M);

// One window's placement from its first show on. All bounds are in the
// same unit (the screen's pixels as the window manager reports them).
class TFrameSettling {
public:
    // The window is placed (again) so that its frame is Intended, with the
    // margins Margins; gives the client area to configure. Clears the memory
    // of a move by the user: this is a placement of its own.
    TBounds Place(const TBounds& Intended, const TMargins& Margins);

    // A measurement while the window manager settles the window: the client
    // area, the frame's real margins, and whether the window is in the normal
    // state (neither maximized nor minimized). Gives the client area to
    // configure when the frame must be put at the intended bounds once more:
    // the margins differ from those placed with (they became known or
    // changed), or the window manager moved the window as it framed it.
    // A change that is neither (the user moved or sized the window) ends the
    // corrections for good.
    std::optional<TBounds> Observe(const TBounds& Client, const TMargins& Real, bool Framed,
                                   bool Normal);

    // The frame to report for Client: with the margins the window was placed
    // with, so that what is saved is placed the same way at the next start.
    TBounds Frame(const TBounds& Client) const { return OuterFrame(Client, placedWith_); }

    const TBounds& Intended() const noexcept { return intended_; }
    const TMargins& PlacedWith() const noexcept { return placedWith_; }
    bool UserMoved() const noexcept { return userMoved_; }

private:
    // More would mean a window manager that keeps refusing the bounds.
    static constexpr int MaxCorrections = 4;

    TBounds intended_;
    TMargins placedWith_;
    TBounds requested_;  // the client area last configured
    TBounds before_;     // the client area before that
    bool framed_ = false;
    bool userMoved_ = false;
    int corrections_ = 0;
};
