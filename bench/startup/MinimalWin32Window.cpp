// The floor for a Win32 program's start-up and close: an empty window of the
// program's size, its own class and message loop, nothing else. Timed beside
// Korvel.exe under wine by korvel_startup_bench.
#include "Win32Frame.h"

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show) {
    ShowWindow(win32frame::Create(Instance, L"MinimalWindow"), Show);
    return win32frame::Run();
}
