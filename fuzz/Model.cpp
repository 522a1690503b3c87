/*
 * A reference model of the settings component's rules, which the fuzz targets compare the
 * component against. ReadLines splits file bytes into lines and WriteLines joins them back with CR
 * LF. Find locates the first entry whose name matches under SameName, and ParseInteger reads
 * decimal or hex text into 32 bits. The Outcome builders give each expected error its name and
 * message. Nothing here keeps state. Lines from ReadLines never hold CR, LF or NUL, so WriteLines
 * followed by ReadLines gives the same lines back.
 */
#include "Model.h"

#include <algorithm>

#include "NameFold.h"
#include "korvel/testing/ExpectedMessages.h"

namespace model {

Lines ReadLines(std::string_view Bytes) {
    // Everything from the first NUL on is ignored, as if the file ended there: "ab\0\ncd" gives
    // one line, "ab".
    Bytes = Bytes.substr(0, Bytes.find('\0'));
    Lines Out;
    std::string Current;
    bool Open = false;  // Current holds a line that has no end yet
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        // CR, LF and CR LF each end one line: "a\r\rb\n" gives "a", "" and "b", since only a CR
        // directly followed by LF counts once.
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
    // A last line without a break still counts, but a final break adds no empty line: "a\r\n"
    // gives one line, and empty input gives none.
    if (Open) Out.push_back(Current);
    return Out;
}

std::string WriteLines(const Lines& L) {
    std::string Out;
    // The last line gets CR LF too, so an empty list gives an empty string.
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

// ASCII names compare byte by byte with only a–z folded to upper case. A name with any byte of
// 0x80 or above never matches an all-ASCII one, and is left to namefold::NamesEqual.
bool SameName(std::string_view A, std::string_view B) {
    const bool AsciiA = IsAscii(A), AsciiB = IsAscii(B);
    if (AsciiA != AsciiB) return false;
    if (!AsciiA) return namefold::NamesEqual(A, B);
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (Upper(A[I]) != Upper(B[I])) return false;
    return true;
}

// Only the text before a line's first '=' is its name, and lines without '=' are skipped. An empty
// name is allowed: "=x" matches "".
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
    // A digit not below Base gives -1 too, as a non-digit does.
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
    // A hex prefix takes up to 8 hex digits whose bits become the int32, so "$FFFFFFFF" gives -1.
    // No sign may precede a prefix, and no trailing text or spaces are accepted anywhere.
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
    // Ten decimal digits can reach 9999999999, so the range is checked on the 64-bit value:
    // "-2147483648" fits, "2147483648" gives nullopt.
    if (Signed < -2147483648LL || Signed > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(Signed);
}

Outcome Ok(std::string Result) {
    // An empty error name is what marks success, as the harness's Show reads it.
    return {"", "", std::move(Result)};
}

Outcome ValueNotFound(std::string_view Name) {
    return {"EValueName", expected::NameNotFound(Name), ""};
}

Outcome IndexOutOfRange(long long Index) {
    return {"EStringListError", expected::IndexOutOfRange(Index), ""};
}

Outcome LineBreakRefused() {
    return {"EInvalidLine", expected::LineBreakRefused(), ""};
}

Outcome CannotOpen(std::string_view Path) {
    return {"EFOpenError", expected::CannotOpen(Path), ""};
}

Outcome CannotCreate(std::string_view Path) {
    return {"EFCreateError", expected::CannotCreate(Path), ""};
}

Outcome WriteFailed() {
    return {"EWriteError", expected::WriteFailed(), ""};
}

bool HasLineBreak(std::string_view S) {
    // The set is given an explicit length of 3 so that it holds the NUL; a plain "\r\n\0" would
    // end the set before it.
    return S.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace model
