"""A panel along the top of the screen: a dock window that reserves its height
(_NET_WM_STRUT and _NET_WM_STRUT_PARTIAL), so that the window manager takes
it out of the work area it publishes, as a desktop's own panel does. Made
with libX11 through ctypes, so it needs nothing beyond the X libraries Qt
brings.

    python3 -m e2e.helpers.panel HEIGHT WIDTH

runs on $DISPLAY until it is ended, after printing "holding" once the panel
is mapped."""
import ctypes
import ctypes.util
import signal
import sys

_X = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_X.XOpenDisplay.restype = ctypes.c_void_p
_X.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X.XDefaultRootWindow.restype = ctypes.c_ulong
_X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X.XCreateSimpleWindow.restype = ctypes.c_ulong
_X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                   ctypes.c_ulong]
_X.XInternAtom.restype = ctypes.c_ulong
_X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_X.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                               ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
_X.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

_REPLACE = 0
_ATOM, _CARDINAL = 4, 6


def _set(display, window, name, kind, values):
    """Sets window's property name to values, 32-bit items of kind."""
    items = (ctypes.c_long * len(values))(*values)
    _X.XChangeProperty(display, window, _X.XInternAtom(display, name, 0), kind, 32, _REPLACE,
                       items, len(values))


def hold(height, width):
    """Maps the panel, height tall across width from the screen's top left,
    and keeps it until the process is ended."""
    display = _X.XOpenDisplay(None)
    if not display:
        sys.exit("panel: cannot open the display")
    window = _X.XCreateSimpleWindow(display, _X.XDefaultRootWindow(display), 0, 0, width, height,
                                    0, 0, 0x808080)
    dock = _X.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DOCK", 0)
    _set(display, window, b"_NET_WM_WINDOW_TYPE", _ATOM, [dock])
    _set(display, window, b"_NET_WM_STRUT", _CARDINAL, [0, 0, height, 0])
    # left, right, top, bottom, then the stretch of each edge that is reserved.
    _set(display, window, b"_NET_WM_STRUT_PARTIAL", _CARDINAL,
         [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
    _X.XMapWindow(display, window)
    _X.XSync(display, 0)
    print("holding", flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    hold(int(sys.argv[1]), int(sys.argv[2]))
