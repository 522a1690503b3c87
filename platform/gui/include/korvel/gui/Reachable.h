// Reachable: where a window's stored frame is shown so that the user can
// reach it on the monitors there are now: its title bar within grasp, on the
// monitor it was on when that monitor is still there.
#pragma once

#include <span>

#include "korvel/gui/Graphics.h"

// A monitor as the window system reports it: its whole area, and the part of
// it left to windows (without panels, docks and taskbars). Coordinates are
// the desktop's, in the pixels the frame is given in; a monitor left of or
// above the primary one has negative coordinates.
struct TMonitor {
    TBounds Whole;
    TBounds Work;

    bool operator==(const TMonitor&) const = default;
};

// The part of a frame's title bar that must lie inside one work area for the
// window to be reachable: a stretch TitleGrabWidth wide (or the frame's width
// when smaller) and TitleGrabHeight tall (or the frame's height) along the
// frame's top edge: room to grab the title bar and drag the window.
constexpr int TitleGrabWidth = 100;
constexpr int TitleGrabHeight = 50;

// The frame Frame is shown with, in its normal state, among Monitors:
// - A frame that overlaps no monitor (it was on one that is gone) moves
//   wholly inside the work area of the monitor nearest to it.
// - Otherwise a frame whose title bar is reachable (the stretch above lies
//   inside the work areas, which a frame straddling two monitors may share)
//   stays exactly where it is, even when partly off the screen.
// - Otherwise the frame moves the least distance that makes its title bar
//   reachable in the work area of the monitor it overlaps most.
// The frame keeps its size, except that a frame larger than the work area it
// moves into shrinks to that work area's size. A monitor whose work area is
// empty counts with its whole area. Without monitors the frame is as given.
TBounds ReachableFrame(TBounds Frame, std::span<const TMonitor> Monitors);
