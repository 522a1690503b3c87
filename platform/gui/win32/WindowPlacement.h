// WindowPlacement: the rules that turn the window model's bounds and state
// into Win32's window placement and back.
#pragma once

#include <optional>

#include "Win32.h"
#include "korvel/gui/Graphics.h"
#include "korvel/gui/Peers.h"

namespace placement {

TBounds FromRect(const RECT& R);
RECT ToRect(const TBounds& B);

// WINDOWPLACEMENT's normal position is in workspace coordinates: relative to
// the work area of the window's monitor rather than to the monitor itself.
// They differ when a taskbar or another desktop toolbar sits at the
// monitor's top or left.
TBounds ScreenToWorkspace(const TBounds& R, const TBounds& Monitor, const TBounds& WorkArea);
TBounds WorkspaceToScreen(const TBounds& R, const TBounds& Monitor, const TBounds& WorkArea);

// The state the program was asked to start in (a shortcut set to
// "Maximized", "start /max"): STARTUPINFO's show command when its flags say
// it is set, and nothing when the start asked for no state in particular.
std::optional<TWindowState> StartupState(DWORD Flags, WORD ShowWindow);

// The show command that shows a window in State.
UINT ShowCommand(TWindowState State);

}  // namespace placement
