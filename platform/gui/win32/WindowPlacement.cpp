/*
 * Converts between RECT's edges and TBounds' origin and size, shifts a rectangle between screen
 * and workspace coordinates by the offset of the work area from its monitor, and maps
 * STARTUPINFO's show command to a window state and a state back to a show command.
 */
#include "WindowPlacement.h"

namespace placement {

TBounds FromRect(const RECT& R) {
    return {R.left, R.top, R.right - R.left, R.bottom - R.top};
}

RECT ToRect(const TBounds& B) {
    return {B.Left, B.Top, B.Left + B.Width, B.Top + B.Height};
}

// With a taskbar on the left, the monitor's Left is 0 and the work area's Left is 40, so a screen
// Left of 100 becomes a workspace Left of 60; the size is unchanged.
TBounds ScreenToWorkspace(const TBounds& R, const TBounds& Monitor, const TBounds& WorkArea) {
    return {R.Left - (WorkArea.Left - Monitor.Left), R.Top - (WorkArea.Top - Monitor.Top), R.Width,
            R.Height};
}

TBounds WorkspaceToScreen(const TBounds& R, const TBounds& Monitor, const TBounds& WorkArea) {
    return {R.Left + (WorkArea.Left - Monitor.Left), R.Top + (WorkArea.Top - Monitor.Top), R.Width,
            R.Height};
}

std::optional<TWindowState> StartupState(DWORD Flags, WORD ShowWindow) {
    if (!(Flags & STARTF_USESHOWWINDOW)) return std::nullopt;
    switch (ShowWindow) {
        case SW_SHOWMAXIMIZED:  // == SW_MAXIMIZE
            return wsMaximized;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return wsMinimized;
        // A normal or restoring show command also gives no state.
        default:
            return std::nullopt;
    }
}

UINT ShowCommand(TWindowState State) {
    switch (State) {
        case wsMaximized:
            return SW_SHOWMAXIMIZED;
        case wsMinimized:
            return SW_SHOWMINIMIZED;
        case wsNormal:
            break;
    }
    // Reached by wsNormal and by any other value.
    return SW_SHOWNORMAL;
}

}  // namespace placement
