// InPlaceWrite: the order in which a save writes a file over its former
// contents, the fallback of both systems' hosts where the folder takes no new
// file but the file itself may be written. It cannot be atomic, so its steps
// are ordered for what a crash or a power cut part-way leaves: the file is
// never emptied, and a file whose old and new contents each fit in one block
// of the disk (any usual settings file) holds one version whole at every
// moment. Reading stops at the first zero byte, which the steps use:
//   - a longer file gets its new size first (the former lines followed by
//     zeros), flushed, then its bytes, flushed; if that write or that first
//     flush fails, the file gets its former size back;
//   - a shorter file gets its bytes and a zero byte over the former ones,
//     flushed, then its size, flushed;
//   - a file of the same size gets its bytes, flushed;
//   - a file of many pieces is written over from its start, its size set
//     last, flushed.
// Each host gives the file through FileInPlace, with its own calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "korvel/platform/Host.h"
#include "korvel/platform/Text.h"

// The file being written over, open for writing, as one system reaches it.
// Each call answers whether it succeeded.
class FileInPlace {
public:
    // Its present size.
    virtual bool Size(std::uint64_t& Bytes) = 0;
    // Gives it Bytes bytes, zeros where it grows. Called only before the
    // first Write or after the last.
    virtual bool Resize(std::uint64_t Bytes) = 0;
    // Writes Bytes whole after what was written before, from the file's start.
    virtual bool Write(std::string_view Bytes) = 0;
    // Makes what was written durable.
    virtual bool Flush() = 0;

protected:
    ~FileInPlace() = default;
};

// Writes Source's bytes over File, the settings file at Path, in the order
// above. Throws EFCreateError when the file's size cannot be read or a
// longer file's new size cannot be set (nothing has changed then), and
// EWriteError for a failure after that; Source's own errors pass through.
// The first piece is in hand before anything changes: a source that fails at
// once costs nothing.
void WriteInPlace(const Text& Path, FileInPlace& File, ByteSource& Source);
