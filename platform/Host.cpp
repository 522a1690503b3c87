/*
 * Default Host members built from its others: a streamed write gathers every piece and then writes
 * once, and the if-exists reads ask FileExists first.
 */
#include "korvel/platform/Host.h"

void Host::WriteFileFrom(const Text& Path, ByteSource& Source) {
    std::string Bytes;
    // An empty piece ends the stream, so nothing after it is read.
    for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next())
        Bytes.append(Piece);
    WriteFile(Path, Bytes);
}

std::optional<std::string> Host::ReadFileIfExists(const Text& Path) {
    if (!FileExists(Path)) return std::nullopt;
    return ReadFile(Path);
}

std::optional<FileBytes> Host::ReadFileBytesIfExists(const Text& Path) {
    std::optional<std::string> Bytes = ReadFileIfExists(Path);
    if (!Bytes) return std::nullopt;
    return FileBytes::Copy(*Bytes);
}

std::string Host::ExecutableHostPath() {
    return std::string();
}
