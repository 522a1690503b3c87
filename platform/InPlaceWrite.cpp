/*
 * Carries out the order the header sets out, choosing a path by whether the source gave more than
 * one piece and, for a single piece, how its size compares with the former size.
 */
#include "InPlaceWrite.h"

#include <string>

#include "korvel/platform/Exception.h"

void WriteInPlace(const Text& Path, FileInPlace& File, ByteSource& Source) {
    std::string Bytes(Source.Next());
    // A second piece is asked for only after a non-empty first one, so an empty first piece is an
    // empty file and goes down the single-piece paths.
    const std::string_view Second = Bytes.empty() ? std::string_view() : Source.Next();
    std::uint64_t Former = 0;
    if (!File.Size(Former)) throw EFCreateError::CannotCreate(Path);
    std::uint64_t Size = Bytes.size();
    if (Second.empty() && Size > Former) {
        if (!File.Resize(Size)) throw EFCreateError::CannotCreate(Path);
        if (!File.Flush() || !File.Write(Bytes)) {
            File.Resize(Former);  // the former size back, as far as it can be
            throw EWriteError::WriteFailed();
        }
    } else if (Second.empty()) {
        // E.g. 10 new bytes over 30: 11 bytes are written, the zero ending what a reader sees, and
        // the flushed resize to 10 then drops it along with the former tail.
        if (Size < Former) Bytes.push_back('\0');
        if (!File.Write(Bytes)) throw EWriteError::WriteFailed();
        if (Size < Former && (!File.Flush() || !File.Resize(Size)))
            throw EWriteError::WriteFailed();
    } else {
        if (!File.Write(Bytes) || !File.Write(Second)) throw EWriteError::WriteFailed();
        Size += Second.size();
        for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next()) {
            if (!File.Write(Piece)) throw EWriteError::WriteFailed();
            Size += Piece.size();
        }
        // A file the pieces made longer needs no resize, and its new tail is flushed below.
        if (Size < Former && !File.Resize(Size)) throw EWriteError::WriteFailed();
    }
    if (!File.Flush()) throw EWriteError::WriteFailed();
}
