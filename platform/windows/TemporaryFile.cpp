/*
 * Creates, fills and renames into place the temporary file a save writes beside its target. Open
 * makes it under a fresh name, KeepWhatTheFormerFileHad gives it the former file's attributes and
 * access list, Write fills and flushes it, and Commit renames it over the target. Discard deletes
 * it unless Commit succeeded, so the calls must follow Open, and file_ and committed_ carry the
 * state between them.
 */
#include "TemporaryFile.h"

#include <aclapi.h>

#include <atomic>
#include <cstdint>
#include <cwchar>

namespace windows {

// Keeps the trailing backslash, so "C:\d\tool.ini" gives "C:\d\" here and "tool.ini" from NameOf;
// with no backslash, npos + 1 wraps to 0, giving "" and the whole path.
std::wstring FolderOf(const std::wstring& Path) {
    return Path.substr(0, Path.rfind(L'\\') + 1);
}
std::wstring NameOf(const std::wstring& Path) {
    return Path.substr(Path.rfind(L'\\') + 1);
}

// "C:\d\tool.ini" gives "C:\d\.tool.ini.", the start RemoveLeftovers also searches for.
std::wstring TempPrefix(const std::wstring& Target) {
    return FolderOf(Target) + L"." + NameOf(Target) + L".";
}

namespace {

// How many names a save tries for its temporary file before it gives up.
constexpr int NameTries = 10;

// A name no other save uses: this process's id and a count.
std::wstring UniqueTempName(const std::wstring& Target) {
    // Atomic, so two saves in one process within the same tick still get different names.
    static std::atomic<std::uint32_t> Count{0};
    // 40 holds two 8-digit and one 16-digit hex number, two dashes, ".tmp" and the terminator
    // (39).
    wchar_t Tail[40];
    ::swprintf(Tail, sizeof Tail / sizeof Tail[0], L"%lx-%lx-%llx.tmp",
               static_cast<unsigned long>(::GetCurrentProcessId()),
               static_cast<unsigned long>(Count++),
               static_cast<unsigned long long>(::GetTickCount64()));
    return TempPrefix(Target) + Tail;
}

}  // namespace

DWORD TemporaryFile::Open(const std::wstring& Target, HeldFileWait& Wait) {
    // DELETE serves the rename and Discard through this handle, the two control rights the
    // access-list copy; sharing 0 keeps RemoveLeftovers from deleting a running save's file.
    const DWORD Access = GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;
    DWORD Error = ERROR_FILE_EXISTS;
    // CREATE_NEW fails with ERROR_FILE_EXISTS on a name clash, which tries a new name; any other
    // error ends the loop and is returned.
    for (int Try = 0; Try < NameTries && Error == ERROR_FILE_EXISTS; ++Try) {
        file_.Reset(OpenRetrying(Wait, [&] {
            return SystemCalls().Create(UniqueTempName(Target).c_str(), Access, 0, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL);
        }));
        Error = file_.Valid() ? ERROR_SUCCESS : ::GetLastError();
    }
    return Error;
}

bool TemporaryFile::KeepWhatTheFormerFileHad(const std::wstring& Target, DWORD Attributes) {
    const DWORD Kept = Attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    FILE_BASIC_INFO Basic{};
    // Zero in FileAttributes means "leave unchanged", hence NORMAL when nothing carries over.
    Basic.FileAttributes = Kept ? Kept : FILE_ATTRIBUTE_NORMAL;
    if (!SystemCalls().SetInformation(file_.Get(), FileBasicInfo, &Basic, sizeof Basic))
        return false;
    PACL Dacl = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    // Failing to read the former access list does not fail the save; the new file keeps its own.
    if (::GetNamedSecurityInfoW(Target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &Dacl, nullptr, &Descriptor) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR_CONTROL Control = 0;
        DWORD Revision = 0;
        ::GetSecurityDescriptorControl(Descriptor, &Control, &Revision);
        const SECURITY_INFORMATION Which =
            DACL_SECURITY_INFORMATION |
            (Control & SE_DACL_PROTECTED ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
        ::SetSecurityInfo(file_.Get(), SE_FILE_OBJECT, Which, nullptr, nullptr, Dacl, nullptr);
        ::LocalFree(Descriptor);
    }
    return true;
}

bool TemporaryFile::Write(ByteSource& Source) {
    return WriteAll(file_.Get(), Source) && SystemCalls().Flush(file_.Get());
}

bool TemporaryFile::Commit(const std::wstring& Target, HeldFileWait& Wait) {
    const WindowsCalls& Sys = SystemCalls();
    // Retries only while another program holds the target, within the one bound Wait keeps.
    while (!Sys.RenameOver(file_.Get(), Target.c_str()))
        if (!HeldByAnother(::GetLastError()) || !PauseBeforeNextTry(Wait)) return false;
    // Set before closing, so Discard leaves the renamed file alone.
    committed_ = true;
    // The new file is in place whatever happens now.
    file_.Close();
    return true;
}

// Deletes the file through its own handle, then closes it.
void TemporaryFile::Discard() {
    if (committed_ || !file_.Valid()) return;
    FILE_DISPOSITION_INFO Delete{};
    Delete.DeleteFile = TRUE;
    SystemCalls().SetInformation(file_.Get(), FileDispositionInfo, &Delete, sizeof Delete);
    file_.Close();
}

}  // namespace windows
