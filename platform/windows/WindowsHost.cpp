#include "WindowsHost.h"

// One WindowsHost, built on first use, serves every caller.
Host& Host::Default() {
    static windows::WindowsHost Instance;
    return Instance;
}
