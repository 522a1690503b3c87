// What TApplication does the same on every window system; the rest is the
// backend's (qt/Application.cpp, win32/Application.cpp).
#include "korvel/gui/Application.h"

#include "korvel/gui/MessageText.h"
#include "korvel/platform/Host.h"

void TApplication::FormCreated(TForm* Form) {
    if (!mainForm_) mainForm_ = Form;
}

Text TApplication::ExeName() const {
    return Host::Default().ExecutablePath();
}

void TApplication::HandleException() noexcept {
    // Nothing may leave here: it runs where one more exception would end the
    // program (inside a window procedure, or on the way into Qt's event loop).
    ShowCurrentException([this](const Exception& E) { ShowException(E); });
}
