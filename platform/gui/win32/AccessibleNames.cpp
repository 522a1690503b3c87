#include "AccessibleNames.h"

#include <cstring>

namespace {

// COM's entry points, taken from the system's ole32 the first time a screen
// reader asks about a window rather than imported: ole32 and the libraries it
// brings (combase, rpcrt4) are a noticeable part of a start, and most starts
// have no screen reader. All three or none.
struct TComEntries {
    decltype(&CoInitializeEx) Initialize = nullptr;
    decltype(&CoCreateInstance) CreateInstance = nullptr;
    decltype(&CoUninitialize) Uninitialize = nullptr;
};

template <class Entry>
Entry EntryPoint(HMODULE Module, const char* Name) {
    const FARPROC Found = GetProcAddress(Module, Name);
    Entry Typed;
    static_assert(sizeof Typed == sizeof Found);
    std::memcpy(&Typed, &Found, sizeof Typed);
    return Typed;
}

const TComEntries& Com() {
    static const TComEntries Entries = [] {
        TComEntries Loaded;
        // From the system directory only, never one beside the program.
        HMODULE Ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!Ole) return Loaded;
        Loaded.Initialize = EntryPoint<decltype(Loaded.Initialize)>(Ole, "CoInitializeEx");
        Loaded.CreateInstance =
            EntryPoint<decltype(Loaded.CreateInstance)>(Ole, "CoCreateInstance");
        Loaded.Uninitialize = EntryPoint<decltype(Loaded.Uninitialize)>(Ole, "CoUninitialize");
        if (!Loaded.Initialize || !Loaded.CreateInstance || !Loaded.Uninitialize) {
            FreeLibrary(Ole);
            return TComEntries{};
        }
        return Loaded;  // ole32 stays loaded for the process's life
    }();
    return Entries;
}

}  // namespace

TAccessibleNames::~TAccessibleNames() {
    if (service_) {
        MSAAPROPID Props[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
        service_->ClearHwndProps(hwnd_, OBJID_CLIENT, CHILDID_SELF, Props, 2);
        service_->Release();
    }
    if (comInitialized_) Com().Uninitialize();
}

void TAccessibleNames::Connect(HWND Window) {
    if (tried_) return;
    tried_ = true;
    hwnd_ = Window;
    const TComEntries& Entries = Com();
    if (!Entries.Initialize) return;
    const HRESULT Started = Entries.Initialize(nullptr, COINIT_APARTMENTTHREADED);
    comInitialized_ = SUCCEEDED(Started);
    if (!comInitialized_ && Started != RPC_E_CHANGED_MODE) return;
    if (FAILED(Entries.CreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IAccPropServices, reinterpret_cast<void**>(&service_))))
        service_ = nullptr;
}

void TAccessibleNames::Set(const std::wstring& Name, const std::wstring& Description) {
    if (!service_) return;
    service_->SetHwndPropStr(hwnd_, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, Name.c_str());
    service_->SetHwndPropStr(hwnd_, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                             Description.c_str());
}
