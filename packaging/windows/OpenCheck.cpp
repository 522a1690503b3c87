// The installer's check that Korvel is closed: before an update, a repair or
// an uninstall replaces or removes the installed Korvel.exe, a Korvel still
// running from it is found, and its user is asked to close it and retry, or
// to cancel. A custom action DLL that the installer carries in its Binary
// table (packaging/windows/Korvel.wxs), called by Windows Installer.
//
// The installed Korvel.exe is [INSTALLDIR]Korvel.exe; a process runs it when
// its image is that same file. The text asked with is the installer's
// property KorvelOpenMessage, kept in Korvel.wxs beside its other texts.
//
// Windows Installer calls the entry point from its own process: nothing may
// be thrown out of it, so nothing here throws or allocates.
#include <windows.h>
// windows.h first: these need its types.
#include <msi.h>
#include <msiquery.h>
#include <tlhelp32.h>

#include <cwchar>

namespace {

// Room for any Windows path, in characters, with its terminating NUL.
constexpr DWORD kPathRoom = 32768;
constexpr wchar_t kProgramName[] = L"Korvel.exe";

// The value of the installer's property Name into Value (Room characters);
// false, and Value empty, when it is unset or does not fit.
bool Property(MSIHANDLE install, const wchar_t* name, wchar_t* value, DWORD room) {
    DWORD size = room;
    if (MsiGetPropertyW(install, name, value, &size) != ERROR_SUCCESS) {
        value[0] = L'\0';
        return false;
    }
    return value[0] != L'\0';
}

// The volume and index that name one file, whatever path reaches it (a short
// name, other letter cases, a link).
struct FileId {
    DWORD volume = 0, high = 0, low = 0;
};

bool IdOf(const wchar_t* path, FileId& id) {
    // No access is asked for, so a running program's image opens too.
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.high = info.nFileIndexHigh;
    id.low = info.nFileIndexLow;
    return true;
}

// Whether Image (a process's image path) is the file Program names (whose
// id is ProgramId, when it has one): the same file, or failing that the same
// path in any letter case.
bool SameFile(const wchar_t* image, const wchar_t* program, const FileId* programId) {
    FileId imageId;
    if (programId != nullptr && IdOf(image, imageId)) {
        return imageId.volume == programId->volume && imageId.high == programId->high &&
               imageId.low == programId->low;
    }
    return CompareStringOrdinal(image, -1, program, -1, TRUE) == CSTR_EQUAL;
}

// Whether a process of this session's user runs Program (a full path). A
// process this user may not look into is not theirs to close.
bool IsRunning(const wchar_t* program) {
    FileId programId;
    const bool identified = IdOf(program, programId);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    static wchar_t image[kPathRoom];
    bool running = false;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
         more = Process32NextW(snapshot, &entry)) {
        // Only a process whose image is named Korvel.exe can run it.
        if (CompareStringOrdinal(entry.szExeFile, -1, kProgramName, -1, TRUE) != CSTR_EQUAL) {
            continue;
        }
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        DWORD size = kPathRoom;
        if (QueryFullProcessImageNameW(process, 0, image, &size)) {
            running = SameFile(image, program, identified ? &programId : nullptr);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return running;
}

// Writes What and Detail into the installer's log as an information line.
void Log(MSIHANDLE install, const wchar_t* what, const wchar_t* detail = L"") {
    PMSIHANDLE record = MsiCreateRecord(2);
    MsiRecordSetStringW(record, 0, L"AskToCloseKorvel: [1][2]");
    MsiRecordSetStringW(record, 1, what);
    MsiRecordSetStringW(record, 2, detail);
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

}  // namespace

// The custom action: while the installed Korvel.exe runs, asks the user to
// close it, with 「再試行」 and 「キャンセル」. Retry looks again; cancel ends
// the installation as the user's choice (ERROR_INSTALL_USEREXIT) before
// anything is changed. With no user interface to ask in (a quiet or a
// passive installation), the message goes into the log and the installation
// goes on, as Windows Installer's own check of files in use does there:
// Korvel.exe is then replaced or removed at the next restart, and Korvel.ini,
// which no installation touches, is saved by the window when it closes.
extern "C" __declspec(dllexport) UINT __stdcall AskToCloseKorvel(MSIHANDLE install) noexcept {
    static wchar_t program[kPathRoom];
    static wchar_t message[4096];
    const size_t room = kPathRoom - (sizeof kProgramName / sizeof kProgramName[0]);
    if (!Property(install, L"INSTALLDIR", program, room)) {
        Log(install, L"INSTALLDIR is not set; nothing to look for");
        return ERROR_SUCCESS;
    }
    wcscat(program, kProgramName);
    Property(install, L"KorvelOpenMessage", message, sizeof message / sizeof message[0]);

    // The text is a record's field, not its template, so that no [ ] in it
    // is taken for a property.
    PMSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"[1]");
    MsiRecordSetStringW(record, 1, message);
    const auto ask = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_USER | MB_RETRYCANCEL |
                                                 MB_ICONWARNING | MB_DEFBUTTON1);
    while (IsRunning(program)) {
        // Into the log too, whatever the user interface: an administrator
        // reading it sees why the installation waited or stopped.
        Log(install, L"open: ", program);
        Log(install, L"asking: ", message);
        const int answer = MsiProcessMessage(install, ask, record);
        if (answer == IDCANCEL) {
            Log(install, L"cancelled by the user; nothing was changed");
            return ERROR_INSTALL_USEREXIT;
        }
        if (answer != IDRETRY) {
            Log(install, L"no user interface to ask in, so going on with Korvel open");
            return ERROR_SUCCESS;
        }
    }
    return ERROR_SUCCESS;
}
