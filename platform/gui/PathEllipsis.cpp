#include "korvel/gui/PathEllipsis.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "Cp932.h"

namespace {

bool IsSeparator(char C) {
    return C == '\\' || C == '/';
}

// Where each character of Path starts, and Path's end.
std::vector<std::size_t> CharBounds(std::string_view Path) {
    std::vector<std::size_t> Bounds;
    for (std::size_t At = 0; At < Path.size(); At += cp932::CharLength(Path, At))
        Bounds.push_back(At);
    Bounds.push_back(Path.size());
    return Bounds;
}

// The last of Candidates (in increasing order) for which Fits holds, taking
// Fits to hold for a prefix of them; -1 when it holds for none.
template <typename Fits>
std::ptrdiff_t LastFitting(const std::vector<std::size_t>& Candidates, Fits&& fits) {
    std::ptrdiff_t Low = 0, High = static_cast<std::ptrdiff_t>(Candidates.size()) - 1, Found = -1;
    while (Low <= High) {
        const std::ptrdiff_t Middle = Low + (High - Low) / 2;
        if (fits(Candidates[static_cast<std::size_t>(Middle)])) {
            Found = Middle;
            Low = Middle + 1;
        } else {
            High = Middle - 1;
        }
    }
    return Found;
}

}  // namespace

Text ElidedPath(const Text& Path, int Room, const TMeasureText& Measure) {
    if (Measure(Path) <= Room) return Path;
    const Text Mark = PathEllipsisMark;
    const std::string_view View = Path;
    const std::vector<std::size_t> Bounds = CharBounds(View);

    // Separators, as character starts: a 0x5C that closes a double-byte
    // character is not one.
    std::vector<std::size_t> Separators;
    for (std::size_t I = 0; I + 1 < Bounds.size(); ++I)
        if (IsSeparator(Path[Bounds[I]])) Separators.push_back(Bounds[I]);

    auto Shown = [&](std::size_t HeadEnd, std::size_t TailStart) {
        return Path.substr(0, HeadEnd) + Mark + Path.substr(TailStart);
    };
    auto Fits = [&](std::size_t HeadEnd, std::size_t TailStart) {
        return Measure(Shown(HeadEnd, TailStart)) <= Room;
    };

    // The file name with its separator; without one, the whole path is the name.
    const std::size_t NameStart = Separators.empty() ? 0 : Separators.back();
    if (Separators.empty() || !Fits(0, NameStart)) {
        // Even "…" and the name are too wide: the name's last characters.
        // Later starts give shorter ends, so search them latest first.
        const std::vector<std::size_t> Starts(Bounds.rbegin(), Bounds.rend());
        const std::ptrdiff_t I =
            LastFitting(Starts, [&](std::size_t Start) { return Fits(0, Start); });
        const std::size_t Best = I >= 0 ? Starts[static_cast<std::size_t>(I)] : Path.size();
        return Shown(0, Best);
    }

    // The beginning: whole folders (ending after a separator) as far as they
    // fit; when not even the first does, characters.
    std::vector<std::size_t> FolderEnds;
    for (std::size_t S : Separators)
        if (S < NameStart) FolderEnds.push_back(S + 1);
    std::size_t HeadEnd = 0;
    if (const std::ptrdiff_t I =
            LastFitting(FolderEnds, [&](std::size_t End) { return Fits(End, NameStart); });
        I >= 0) {
        HeadEnd = FolderEnds[static_cast<std::size_t>(I)];
    } else {
        std::vector<std::size_t> CharEnds;
        for (std::size_t B : Bounds)
            if (B < NameStart) CharEnds.push_back(B);
        if (const std::ptrdiff_t J =
                LastFitting(CharEnds, [&](std::size_t End) { return Fits(End, NameStart); });
            J >= 0)
            HeadEnd = CharEnds[static_cast<std::size_t>(J)];
    }

    // The end: the name, and whole folders before it while the room allows.
    std::vector<std::size_t> TailStarts;  // latest first: each adds a folder
    for (auto S = Separators.rbegin(); S != Separators.rend(); ++S)
        if (*S >= HeadEnd && *S <= NameStart) TailStarts.push_back(*S);
    std::size_t TailStart = NameStart;
    if (const std::ptrdiff_t K =
            LastFitting(TailStarts, [&](std::size_t Start) { return Fits(HeadEnd, Start); });
        K >= 0)
        TailStart = TailStarts[static_cast<std::size_t>(K)];
    return Shown(HeadEnd, TailStart);
}
