#include "korvel/gui/Application.h"

#include <string>

#include "FormWindow.h"
#include "Title.h"
#include "WideText.h"
#include "Win32.h"
// After the Windows headers, which it needs.
#include <commctrl.h>

#include "korvel/gui/MessageText.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"

struct TApplication::Impl {
    std::unique_ptr<TFormWindow> mainWindow;
    // Worked out once, at start, from the system's own form of the path, so
    // that showing an error never depends on code page 932 holding it.
    std::wstring title;
};

// The program takes no command-line arguments; Windows keeps its own copy
// of the command line and the show command the program was started with.
TApplication::TApplication(int, char*[]) : TComponent(nullptr), impl_(new Impl) {
    impl_->title =
        ApplicationTitle(hostencoding::Utf8ToWideLossy(Host::Default().ExecutableHostPath()));
}

TApplication::~TApplication() {
    // The windows go first; the forms themselves go with this component.
    impl_->mainWindow.reset();
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX Controls{};
    Controls.dwSize = sizeof Controls;
    Controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&Controls);
    const HINSTANCE Instance = GetModuleHandleW(nullptr);
    TFormWindow::RegisterClass(Instance);
    TPanelWindow::RegisterClass(Instance);
}

int TApplication::Run() {
    if (!mainForm_ || terminated_) return 0;
    try {
        impl_->mainWindow = std::make_unique<TFormWindow>(*mainForm_, *this);
    } catch (...) {
        HandleException();
        return 1;
    }
    impl_->mainWindow->OnClosed = [this] { Terminate(); };
    impl_->mainWindow->ShowFirstTime();

    const HWND Main = impl_->mainWindow->Handle();
    MSG Msg;
    int Status = 0;
    for (;;) {
        const BOOL Got = GetMessageW(&Msg, nullptr, 0, 0);
        if (Got <= 0) {  // WM_QUIT, posted by Terminate
            Status = Got == 0 ? static_cast<int>(Msg.wParam) : 1;
            break;
        }
        // Tab moves among the tab stops, as in a dialog.
        if (IsWindow(Main) && IsDialogMessageW(Main, &Msg)) continue;
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return Status;
}

void TApplication::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

Text TApplication::Title() const {
    return widetext::ToText(impl_->title);
}

void TApplication::ShowException(const Exception& E) {
    HWND Owner = impl_->mainWindow ? impl_->mainWindow->Handle() : nullptr;
    if (Owner && !IsWindowVisible(Owner)) Owner = nullptr;
    MessageBoxW(Owner, widetext::ToWide(WithFinalPeriod(E.Message())).c_str(), impl_->title.c_str(),
                MB_ICONSTOP | MB_OK);
}
