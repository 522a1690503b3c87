// TemporaryFile: the file a save writes the new contents into, beside the
// file it replaces, as QSaveFile does: open it, write it, commit it. It is
// created by this save itself, never a name found already there (nor
// followed, nor opened); it is locked from its creation until the save ends,
// which tells a later save clearing leftovers (Leftovers.cpp) that it is in
// use; and it removes itself when it goes out of scope unless Commit has put
// it in place. Its names are "." Base "." six letters or digits ".tmp".
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "PosixFiles.h"
#include "korvel/platform/Host.h"

namespace posix {

class TemporaryFile {
public:
    TemporaryFile() = default;
    // Removes the file unless it was committed. Never throws: a file that
    // cannot be removed stays, and the next save removes it as a leftover.
    ~TemporaryFile() { Remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates and locks a file of a name of its own in Folder, for the file
    // Base there, with the permission bits Mode. False when it cannot; the
    // reason is then Error().
    bool Open(const std::string& Folder, const std::string& Base, mode_t Mode);
    int Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // Open for writing until Write has closed it.
    int Descriptor() const { return file_.Get(); }
    // Open, for reading what was written, until the file is removed.
    int Lock() const { return lock_.Get(); }

    // Writes every piece of Source, flushes and closes the file. False when
    // any of that fails; a piece that throws leaves its error to the caller.
    bool Write(ByteSource& Source);
    // Renames the file to Target, after which it is no longer removed. False,
    // with errno telling why, when the rename fails.
    bool Commit(const std::string& Target);
    // Removes the file now, unless it was committed.
    void Remove();

private:
    std::string path_;  // empty until created, and once removed
    bool committed_ = false;
    Fd file_{-1};
    Fd lock_{-1};  // keeps the lock past file_'s close, until the save ends
    int error_ = 0;
};

// The start of every temporary file's name for the file Base: "." Base ".",
// Base cut short enough that any legal file name has one. The stem is
// followed by UniqueLength letters or digits and TemporarySuffix.
std::string TemporaryStem(const std::string& Base);
constexpr size_t UniqueLength = 6;
constexpr std::string_view TemporarySuffix = ".tmp";

// Removes what killed saves of the file Base in Folder left behind, except
// Ours. See Leftovers.cpp.
void RemoveLeftovers(const std::string& Folder, const std::string& Base, const std::string& Ours);

}  // namespace posix
