#include "korvel/gui/WindowSystems.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "korvel/platform/Exception.h"

namespace {

using std::chrono::milliseconds;

constexpr TWindowSystem Systems[] = {
    // X window managers learn the normal bounds from the window's first map
    // only; their frame's margins are known for sure once they have framed it.
    // The frame is seen placed within tens of milliseconds of the map.
    {TWindowSystemKind::X11, "X11", false, true, false, milliseconds(500), milliseconds(300)},
    // Windows keeps the normal bounds of a window placed maximized
    // (SetWindowPlacement) and draws the frame itself.
    {TWindowSystemKind::Windows, "Windows", true, false, true, milliseconds(0), milliseconds(0),
     true},
    // Wine's X11 driver maps a window shown maximized at its maximized size:
    // the window manager would never learn the normal bounds, and would
    // restore the window to a place of its own choosing. A maximize asked
    // before the manager has placed the window lands on the monitor the
    // manager would have chosen (mutter, KWin): it waits for the manager's
    // offer of the focus, which wine passes on as WM_MOUSEACTIVATE. Its
    // window placement takes the bounds to return to as the screen's.
    // The wine X11 driver's window manager may forget the normal bounds of a
    // window it maximized itself.
    {TWindowSystemKind::Wine, "wine", false, false, false, milliseconds(2000), milliseconds(0),
     true},
    // The compositor keeps the normal bounds and takes the state best before
    // the first frame; the position is the compositor's and the decoration
    // is the toolkit's own.
    {TWindowSystemKind::Wayland, "Wayland", true, false, false, milliseconds(0), milliseconds(300)},
};

constexpr std::string_view NeverAnswer[] = {"Fluxbox"};

// Each row at its kind's place.
constexpr bool InKindOrder() {
    for (size_t I = 0; I < std::size(Systems); ++I)
        if (static_cast<size_t>(Systems[I].Kind) != I) return false;
    return true;
}
static_assert(InKindOrder() && std::size(Systems) == 4);

}  // namespace

const TWindowSystem& WindowSystem(TWindowSystemKind Kind) noexcept {
    return Systems[static_cast<size_t>(Kind)];
}

const TWindowSystem& WindowSystem(std::string_view Name) {
    for (const TWindowSystem& S : Systems)
        if (S.Name == Name) return S;
    throw Exception("Unknown window system \"" + std::string(Name) + "\".");
}

bool AnswersFrameRequest(std::string_view ManagerName) {
    return std::find(std::begin(NeverAnswer), std::end(NeverAnswer), ManagerName) ==
           std::end(NeverAnswer);
}

bool HoldsWindow(const TMargins& M) {
    return M.Left >= 0 && M.Top >= 0 && M.Right >= 0 && M.Bottom >= 0;
}
