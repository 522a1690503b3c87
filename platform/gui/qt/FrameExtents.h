// FrameExtents: how wide the window manager's frame around a window will be,
// asked before the window is first mapped, so that a window can be given the
// outer bounds it should have from its first appearance.
#pragma once

#include <QMargins>
#include <optional>

namespace frameextents {

// Asks the X window manager, through _NET_REQUEST_FRAME_EXTENTS, for the
// extents of the frame it will draw around the unmapped window Window, and
// waits at most a moment for the answer. Gives nothing when the display is
// not X11, no window manager supports the request, or none answers in time;
// zero margins when the window manager draws no frame.
std::optional<QMargins> Request(unsigned long Window);

}  // namespace frameextents
