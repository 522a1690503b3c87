#include "NameFold.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "Cp932.h"
#include "Words.h"

namespace namefold {
namespace {

#include "Cp932FoldTable.inc"

// Lead bytes that have at least one folding pair; each gets a 256-entry page, every other lead
// byte folds nothing. A handful of pages keeps the tables within a few cache-friendly kilobytes.
constexpr std::size_t CountFoldingLeads() {
    std::array<bool, 256> Seen{};
    std::size_t Count = 0;
    for (const auto& Pair : Cp932FoldPairs) {
        if (Pair[0] > 0xFF && !Seen[Pair[0] >> 8]) {
            Seen[Pair[0] >> 8] = true;
            ++Count;
        }
    }
    return Count;
}

constexpr std::size_t PageCount = CountFoldingLeads();
static_assert(PageCount < 256, "page numbers are stored in a byte");

struct FoldTables {
    std::array<unsigned char, 256> Single;  // canonical byte of a one-byte character
    std::array<std::uint8_t, 256> PageOf;   // 1 + page of a lead byte; 0: the lead folds nothing
    std::array<std::array<std::uint16_t, 256>, PageCount> Pages;  // canonical code by trail byte
};

FoldTables BuildTables() {
    FoldTables T{};
    for (unsigned Byte = 0; Byte < 256; ++Byte) T.Single[Byte] = static_cast<unsigned char>(Byte);
    std::size_t Used = 0;
    for (const auto& [Code, Canonical] : Cp932FoldPairs) {
        if (Code <= 0xFF) {
            T.Single[Code] = static_cast<unsigned char>(Canonical);
            continue;
        }
        const unsigned Lead = Code >> 8;
        if (T.PageOf[Lead] == 0) {
            T.PageOf[Lead] = static_cast<std::uint8_t>(++Used);
            auto& Page = T.Pages[Used - 1];
            for (unsigned Trail = 0; Trail < 256; ++Trail) {
                Page[Trail] = static_cast<std::uint16_t>(Lead << 8 | Trail);
            }
        }
        T.Pages[T.PageOf[Lead] - 1][Code & 0xFF] = Canonical;
    }
    return T;
}

const FoldTables& Tables() {
    static const FoldTables Built = BuildTables();
    return Built;
}

std::uint16_t FoldDoubleByte(const FoldTables& T, unsigned char Lead, unsigned char Trail) {
    const std::uint8_t Page = T.PageOf[Lead];
    return Page == 0 ? static_cast<std::uint16_t>(Lead << 8 | Trail) : T.Pages[Page - 1][Trail];
}

// Eight bytes at once for the common all-ASCII stretch of a name. Every byte below 0x80 is a
// character of its own, so no double-byte character can be split here.
using words::HighBits;
using words::Ones;

// The word path must fold exactly as the generated table does, or equal names would hash apart.
constexpr bool AsciiWordFoldMatchesTable() {
    std::array<std::uint64_t, 0x80> Expected{};
    for (unsigned Byte = 0; Byte < 0x80; ++Byte) Expected[Byte] = Byte;
    for (const auto& Pair : Cp932FoldPairs) {
        if (Pair[0] < 0x80) Expected[Pair[0]] = Pair[1];
    }
    for (unsigned Byte = 0; Byte < 0x80; ++Byte) {
        if (FoldAsciiWord(Byte * Ones) != Expected[Byte] * Ones) return false;
    }
    return true;
}
static_assert(AsciiWordFoldMatchesTable(), "FoldAsciiWord disagrees with Cp932FoldTable.inc");

// Scans rely on no byte of 0x80 or above folding to another one-byte character (see TailKey).
constexpr bool OnlyAsciiFoldsAlone() {
    for (const auto& Pair : Cp932FoldPairs)
        if (Pair[0] <= 0xFF && (Pair[0] >= 0x80 || Pair[1] >= 0x80)) return false;
    return true;
}
static_assert(OnlyAsciiFoldsAlone(), "a one-byte character of 0x80 or above folds");

std::uint64_t MixBlock(std::uint64_t Hash, std::uint64_t Block) {
    Hash ^= Block * 0x9E3779B97F4A7C15;
    return std::rotl(Hash, 31) * 0xBF58476D1CE4E5B9;
}

std::uint64_t Finish(std::uint64_t Hash) {
    Hash ^= Hash >> 30;
    Hash *= 0xBF58476D1CE4E5B9;
    Hash ^= Hash >> 27;
    Hash *= 0x94D049BB133111EB;
    return Hash ^ (Hash >> 31);
}

}  // namespace

std::uint16_t FoldChar(std::uint16_t Code) noexcept {
    const FoldTables& T = Tables();
    if (Code <= 0xFF) return T.Single[Code];
    return FoldDoubleByte(T, static_cast<unsigned char>(Code >> 8),
                          static_cast<unsigned char>(Code & 0xFF));
}

bool NamesEqual(std::string_view A, std::string_view B) noexcept {
    // Folding keeps every character's byte length, so equal names have equal lengths.
    if (A.size() != B.size()) return false;
    // The same bytes are the same characters: most names are asked for as they were written.
    if (A == B) return true;
    // Names of eight bytes or more that are ASCII throughout, the usual kind, are compared a word
    // at a time, the last word overlapping the one before it: every byte is a character of its
    // own, so a word may start anywhere.
    if (A.size() >= 8) {
        std::uint64_t Bits = 0, Differ = 0;
        const std::size_t Last = A.size() - 8;
        for (std::size_t At = 0;; At += 8) {
            if (At > Last) At = Last;
            const std::uint64_t WordA = words::Load(A.data() + At);
            const std::uint64_t WordB = words::Load(B.data() + At);
            Bits |= WordA | WordB;
            Differ |= FoldAsciiWord(WordA) ^ FoldAsciiWord(WordB);
            if (At == Last) break;
        }
        if ((Bits & HighBits) == 0) return Differ == 0;
    }
    const FoldTables& T = Tables();
    std::size_t At = 0;
    while (At < A.size()) {
        // Eight ASCII bytes of each at once, as the hash takes them: each is a character of its
        // own.
        if (A.size() - At >= 8) {
            const std::uint64_t WordA = words::Load(A.data() + At);
            const std::uint64_t WordB = words::Load(B.data() + At);
            if (((WordA | WordB) & HighBits) == 0) {
                if (FoldAsciiWord(WordA) != FoldAsciiWord(WordB)) return false;
                At += 8;
                continue;
            }
        }
        const std::size_t Length = cp932::CharLength(A, At);
        // Folding also keeps where characters start; names that split differently differ.
        if (cp932::CharLength(B, At) != Length) return false;
        const auto A0 = static_cast<unsigned char>(A[At]);
        const auto B0 = static_cast<unsigned char>(B[At]);
        if (Length == 1) {
            if (T.Single[A0] != T.Single[B0]) return false;
        } else if (FoldDoubleByte(T, A0, static_cast<unsigned char>(A[At + 1])) !=
                   FoldDoubleByte(T, B0, static_cast<unsigned char>(B[At + 1]))) {
            return false;
        }
        At += Length;
    }
    return true;
}

std::uint64_t TailKey(std::string_view Name) noexcept {
    if (Name.size() < 8) return 0;
    const std::uint64_t Word = words::Load(Name.data() + Name.size() - 8);
    // A byte below 0x80 before the eight is no lead byte, so the first of them is no trail byte.
    if ((Word & HighBits) != 0 ||
        (Name.size() > 8 && static_cast<unsigned char>(Name[Name.size() - 9]) >= 0x80))
        return 0;
    return FoldAsciiWord(Word);
}

std::uint64_t NameHash(std::string_view Name) noexcept {
    const FoldTables& T = Tables();
    std::uint64_t Hash = 0x243F6A8885A308D3 ^ Name.size();
    std::size_t At = 0;
    // Blocks of up to eight bytes of whole characters. Equal names split into the same characters,
    // so they form the same blocks whichever path builds each block.
    while (At < Name.size()) {
        if (Name.size() - At >= 8) {
            const std::uint64_t Word = words::Load(Name.data() + At);
            if ((Word & HighBits) == 0) {
                Hash = MixBlock(Hash, FoldAsciiWord(Word));
                At += 8;
                continue;
            }
        } else {
            // A short ASCII end makes the same block the loop below would, in one step: read as
            // the last eight bytes of the name, the bytes already taken shifted out, or copied
            // into a word of zeros when the name is shorter than a word.
            const std::size_t Rest = Name.size() - At;
            std::uint64_t Word;
            if (Name.size() >= 8) {
                Word = words::Load(Name.data() + Name.size() - 8) >> (8 * (8 - Rest));
            } else {
                char Tail[8] = {};
                std::memcpy(Tail, Name.data() + At, Rest);
                Word = words::Load(Tail);
            }
            if ((Word & HighBits) == 0) {
                Hash = MixBlock(Hash, FoldAsciiWord(Word));
                break;
            }
        }
        std::uint64_t Block = 0;
        unsigned Shift = 0;
        while (At < Name.size()) {
            const std::size_t Length = cp932::CharLength(Name, At);
            if (Shift + 8 * Length > 64) break;
            const auto First = static_cast<unsigned char>(Name[At]);
            if (Length == 1) {
                Block |= std::uint64_t{T.Single[First]} << Shift;
            } else {
                const std::uint16_t Folded =
                    FoldDoubleByte(T, First, static_cast<unsigned char>(Name[At + 1]));
                Block |= std::uint64_t{Folded} >> 8 << Shift;
                Block |= std::uint64_t{Folded & 0xFFu} << (Shift + 8);
            }
            Shift += static_cast<unsigned>(8 * Length);
            At += Length;
        }
        Hash = MixBlock(Hash, Block);
    }
    return Finish(Hash);
}

}  // namespace namefold
