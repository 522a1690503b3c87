#include "Model.h"

#include <algorithm>

#include "NameFold.h"

namespace model {

Lines ReadLines(std::string_view Bytes) {
    Bytes = Bytes.substr(0, Bytes.find('\0'));
    Lines Out;
    std::string Current;
    bool Open = false;  // Current holds a line that has no end yet
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        if (C == '\r' || C == '\n') {
            Out.push_back(Current);
            Current.clear();
            Open = false;
            if (C == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
        } else {
            Current += C;
            Open = true;
        }
    }
    if (Open) Out.push_back(Current);
    return Out;
}

std::string WriteLines(const Lines& L) {
    std::string Out;
    for (const std::string& Line : L) Out += Line + "\r\n";
    return Out;
}

namespace {

bool IsAscii(std::string_view S) {
    return std::all_of(S.begin(), S.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

char Upper(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

}  // namespace

bool SameName(std::string_view A, std::string_view B) {
    const bool AsciiA = IsAscii(A), AsciiB = IsAscii(B);
    if (AsciiA != AsciiB) return false;
    if (!AsciiA) return namefold::NamesEqual(A, B);
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (Upper(A[I]) != Upper(B[I])) return false;
    return true;
}

int Find(const Lines& L, std::string_view Name) {
    for (std::size_t I = 0; I < L.size(); ++I) {
        const std::size_t Eq = L[I].find('=');
        if (Eq != std::string::npos && SameName(std::string_view(L[I]).substr(0, Eq), Name))
            return static_cast<int>(I);
    }
    return -1;
}

namespace {

int DigitValue(char C, int Base) {
    int D = -1;
    if (C >= '0' && C <= '9') D = C - '0';
    if (Base == 16 && C >= 'a' && C <= 'f') D = C - 'a' + 10;
    if (Base == 16 && C >= 'A' && C <= 'F') D = C - 'A' + 10;
    return D < Base ? D : -1;
}

// The value of a run of digits, leading zeros ignored; nullopt for an empty
// run, a stray character or more significant digits than MaxDigits.
std::optional<std::int64_t> Number(std::string_view S, int Base, std::size_t MaxDigits) {
    if (S.empty()) return std::nullopt;
    for (char C : S)
        if (DigitValue(C, Base) < 0) return std::nullopt;
    while (S.size() > 1 && S.front() == '0') S.remove_prefix(1);
    if (S.size() > MaxDigits) return std::nullopt;
    std::int64_t V = 0;
    for (char C : S) V = V * Base + DigitValue(C, Base);
    return V;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view S) {
    S.remove_prefix(std::min(S.find_first_not_of(' '), S.size()));
    for (std::string_view Prefix : {"0x", "0X", "$", "x", "X"}) {
        if (S.substr(0, Prefix.size()) != Prefix) continue;
        const auto V = Number(S.substr(Prefix.size()), 16, 8);
        if (!V) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*V));
    }
    bool Negative = false;
    if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
        Negative = S.front() == '-';
        S.remove_prefix(1);
    }
    auto V = Number(S, 10, 10);
    if (!V) return std::nullopt;
    const std::int64_t Signed = Negative ? -*V : *V;
    if (Signed < -2147483648LL || Signed > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(Signed);
}

Outcome Ok(std::string Result) {
    return {"", "", std::move(Result)};
}

Outcome ValueNotFound(std::string_view Name) {
    return {"EValueName", "Name '" + std::string(Name) + "' is not found in parameters.", ""};
}

Outcome IndexOutOfRange(long long Index) {
    // リストのインデックスが範囲を超えています (Index)
    return {"EStringListError",
            "\x83\x8A\x83X\x83g\x82\xCC\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83X\x82\xAA"
            "\x94\xCD\x88\xCD\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 (" +
                std::to_string(Index) + ")",
            ""};
}

Outcome LineBreakRefused() {
    // 改行文字と NUL 文字は行に入れられません
    return {"EInvalidLine",
            "\x89\xFC\x8D\x73\x95\xB6\x8E\x9A\x82\xC6 NUL \x95\xB6\x8E\x9A\x82\xCD\x8D\x73\x82\xC9"
            "\x93\xFC\x82\xEA\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1",
            ""};
}

Outcome CannotOpen(std::string_view Path) {
    // ファイル Path は開けません
    return {"EFOpenError",
            "\x83t\x83@\x83\x43\x83\x8B " + std::string(Path) +
                " \x82\xCD\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1",
            ""};
}

Outcome CannotCreate(std::string_view Path) {
    // ファイル Path を作成できません
    return {"EFCreateError",
            "\x83t\x83@\x83\x43\x83\x8B " + std::string(Path) +
                " \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",
            ""};
}

Outcome WriteFailed() {
    // ストリームへの書き込みエラー
    return {"EWriteError",
            "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD"
            "\x83G\x83\x89\x81[",
            ""};
}

bool HasLineBreak(std::string_view S) {
    return S.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace model
