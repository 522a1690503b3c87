// TemporaryFile: the file a save writes the new contents into, beside the
// file it replaces, as QSaveFile does: open it, write it, commit it. Created
// by this save alone (CREATE_NEW, a name of its own) and shared with no one
// until it is renamed into place, it removes itself when it goes out of scope
// unless Commit has put it in place. Its names are
// ".<name>.<process>-<count>-<ticks>.tmp", in hexadecimal.
#pragma once

#include <string>

#include "WindowsFiles.h"

namespace windows {

class TemporaryFile {
public:
    TemporaryFile() = default;
    // Deletes the file through its handle unless it was committed. Never
    // throws: a file that cannot be deleted stays, and the next save removes
    // it as a leftover.
    ~TemporaryFile() { Discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a file of a name of its own beside Target. ERROR_SUCCESS, or
    // why it could not.
    DWORD Open(const std::wstring& Target, HeldFileWait& Wait);
    // Gives it what the former file Target had that a rename would lose: its
    // hidden, system and archive attributes (Attributes, as the former file
    // has them), and its access control list. The list is best effort, as
    // only its owner may be allowed to read it.
    bool KeepWhatTheFormerFileHad(const std::wstring& Target, DWORD Attributes);
    // Writes every piece of Source and flushes the file. A piece that throws
    // leaves its error to the caller.
    bool Write(ByteSource& Source);
    // Renames the file over Target through its own handle, trying again while
    // another program holds Target, as long as Wait allows. Once it is in
    // place it is no longer removed, and it is closed.
    bool Commit(const std::wstring& Target, HeldFileWait& Wait);

private:
    void Discard();

    Handle file_{INVALID_HANDLE_VALUE};
    bool committed_ = false;
};

// Removes what killed saves of Target left behind. See Leftovers.cpp.
void RemoveLeftovers(const std::wstring& Target);

// The folder part of a long-form path, with its final backslash, and the name.
std::wstring FolderOf(const std::wstring& Path);
std::wstring NameOf(const std::wstring& Path);
// The start of every temporary file's name for Target: ".<name>." beside it.
std::wstring TempPrefix(const std::wstring& Target);

}  // namespace windows
