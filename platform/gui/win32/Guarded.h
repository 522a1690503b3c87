// Guarded: the one way the backend's window procedures run the program's
// code. The system's dispatch cannot carry a C++ exception through its own
// frames, so nothing raised in a window procedure may leave it.
#pragma once

#include "Win32.h"

// Run()'s result; if Run raises, Failed()'s instead, called within the catch
// block (so that it can show the error being handled). What Failed raises
// in turn (out of memory) gives 0: the program goes on.
template <class TRun, class TFailed>
LRESULT Guarded(TRun&& Run, TFailed&& Failed) noexcept {
    try {
        return Run();
    } catch (...) {
        try {
            return Failed();
        } catch (...) {
            return 0;
        }
    }
}
