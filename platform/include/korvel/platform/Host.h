// Host: the one seam between the program and the operating system — files and
// the running executable's path. Tests put their own Host behind a component.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "korvel/platform/Export.h"
#include "korvel/platform/FileBytes.h"
#include "korvel/platform/Text.h"

// Hands a file's bytes over piece by piece, so that a large file is never
// held whole a second time while it is saved.
class KORVEL_API ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next piece; empty once every byte has been given. A piece stays
    // valid until the next call.
    virtual std::string_view Next() = 0;
};

// Bytes already whole in memory, handed over as one piece.
class WholeBytes final : public ByteSource {
public:
    explicit WholeBytes(std::string_view Bytes) : bytes_(Bytes) {}
    std::string_view Next() override { return std::exchange(bytes_, std::string_view()); }

private:
    std::string_view bytes_;
};

class KORVEL_API Host {
public:
    virtual ~Host() = default;

    // True when Path names an existing file; a directory, or nothing, is false.
    virtual bool FileExists(const Text& Path) = 0;

    // Every byte of the file, read in one go.
    // Throws EFOpenError when the file cannot be opened or read.
    virtual std::string ReadFile(const Text& Path) = 0;

    // Every byte of the file when Path names an existing file; nothing when
    // it names nothing, or a directory, as FileExists would say. Throws
    // EFOpenError when the file exists but cannot be opened or read. This one
    // asks FileExists and then ReadFile; a host that can learn both from one
    // open does so.
    virtual std::optional<std::string> ReadFileIfExists(const Text& Path);

    // The same, in a block of the file's size that a host can read straight
    // into, never zero-filled first; the settings component loads through
    // this one. This one copies what ReadFileIfExists gives, so a host that
    // has only that still serves.
    virtual std::optional<FileBytes> ReadFileBytesIfExists(const Text& Path);

    // Makes the file hold exactly Bytes, atomically: a reader sees the former
    // contents or the new ones, never a mixture, and on any failure the former
    // file is left as it was and no temporary file remains. A host may fall
    // back to writing an existing file in place where no file can be put in
    // its place (a folder the user may not write); that is not atomic.
    // Throws EFCreateError when the file cannot be created or replaced, and
    // EWriteError when writing fails once it has begun.
    virtual void WriteFile(const Text& Path, std::string_view Bytes) = 0;

    // As WriteFile, with the bytes taken from Source. This one gathers them
    // and calls WriteFile; a host that can write as it goes streams them.
    virtual void WriteFileFrom(const Text& Path, ByteSource& Source);

    // The full path of the running executable, or empty when the process has
    // no application to speak of. It is the path the program was started
    // from, even once that file has been replaced or removed.
    // Throws EPathEncoding when code page 932 cannot hold the path.
    virtual Text ExecutablePath() = 0;

    // The same path in the system's own form (UTF-8 on POSIX; on Windows
    // UTF-8 converted from Win32's UTF-16), which never fails: for what must work whatever the path
    // holds, such as the application's title. Empty for a host that has no such form.
    virtual std::string ExecutableHostPath();

    // The real operating system.
    static Host& Default();
};
