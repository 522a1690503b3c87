#include "korvel/settings/PathRules.h"

#include <cstddef>
#include <string_view>

#include "Cp932.h"

namespace {

constexpr std::size_t None = std::string_view::npos;

bool IsDelimiter(std::string_view S, std::size_t At, std::size_t Length, PathStyle Style) {
    if (Length != 1) return false;
    return Style == PathStyle::Windows ? (S[At] == '\\' || S[At] == ':') : S[At] == '/';
}

struct LastDelimiter {
    std::size_t At = None;      // where it starts, or None
    std::size_t Before = None;  // where the character before it starts, or None
};

LastDelimiter FindLastDelimiter(std::string_view S, PathStyle Style) {
    LastDelimiter Found;
    std::size_t Previous = None;
    for (std::size_t At = 0; At < S.size();) {
        std::size_t Length = cp932::CharLength(S, At);
        if (IsDelimiter(S, At, Length, Style)) Found = {At, Previous};
        Previous = At;
        At += Length;
    }
    return Found;
}

char Separator(PathStyle Style) {
    return Style == PathStyle::Windows ? '\\' : '/';
}

}  // namespace

PathStyle HostPathStyle() {
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

Text ExtractDir(const Text& Path, PathStyle Style) {
    const LastDelimiter Last = FindLastDelimiter(Path, Style);
    if (Last.At == None) return Text();
    const char Sep = Separator(Style);
    // A separator that ends a root (the first character, or one after a drive
    // colon or another separator) stays; any other is dropped.
    const bool KeepIt =
        Path[Last.At] != Sep || Last.Before == None ||
        (cp932::CharLength(Path, Last.Before) == 1 &&
         (Path[Last.Before] == Sep || (Style == PathStyle::Windows && Path[Last.Before] == ':')));
    return Path.substr(0, KeepIt ? Last.At + 1 : Last.At);
}

Text MakeDefaultFileName(const Text& Path, PathStyle Style) {
    const LastDelimiter Last = FindLastDelimiter(Path, Style);
    Text File = Last.At == None ? Path : Path.substr(Last.At + 1);
    // '.' is below every trail byte, so a plain search cannot land inside a character.
    const std::size_t Dot = File.rfind('.');
    if (Dot != Text::npos) File.resize(Dot);
    return File + ".ini";
}

Text MakeSettingsPath(const Text& Dir, const Text& FileName, PathStyle Style) {
    const char Sep = Separator(Style);
    const bool EndsInSeparator =
        !Dir.empty() && Dir.back() == Sep && cp932::CharLength(Dir, cp932::LastCharStart(Dir)) == 1;
    return EndsInSeparator ? Dir + FileName : Dir + Sep + FileName;
}

bool JoinsFaithfully(const Text& Dir) {
    if (Dir.empty()) return true;
    const std::size_t Last = cp932::LastCharStart(Dir);
    return !(cp932::CharLength(Dir, Last) == 1 &&
             cp932::IsLeadByte(static_cast<unsigned char>(Dir[Last])));
}
