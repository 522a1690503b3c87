#include "WideText.h"

#include "Win32.h"

namespace widetext {
namespace {

constexpr UINT CodePage = 932;
constexpr wchar_t StandInBase = 0xF700;

bool IsStandIn(wchar_t C) {
    return C >= StandInBase + 0x80 && C <= StandInBase + 0xFF;
}

// Bytes to UTF-16, refusing what is no character of the code page.
bool Decode(std::string_view Bytes, std::wstring& Out) {
    if (Bytes.empty()) return true;
    const int N = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(),
                                      static_cast<int>(Bytes.size()), nullptr, 0);
    if (N <= 0) return false;
    std::wstring W(static_cast<size_t>(N), L'\0');
    MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(),
                        static_cast<int>(Bytes.size()), W.data(), N);
    Out += W;
    return true;
}

// UTF-16 to bytes with no best-fit guesses: false for any character the code
// page does not hold as itself.
bool Encode(std::wstring_view Wide, std::string& Out) {
    if (Wide.empty()) return true;
    BOOL UsedDefault = FALSE;
    const int N =
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, Wide.data(),
                            static_cast<int>(Wide.size()), nullptr, 0, nullptr, &UsedDefault);
    if (N <= 0 || UsedDefault) return false;
    std::string B(static_cast<size_t>(N), '\0');
    WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, Wide.data(), static_cast<int>(Wide.size()),
                        B.data(), N, nullptr, &UsedDefault);
    if (UsedDefault) return false;
    Out += B;
    return true;
}

// Decoded and checked to encode back to the same bytes: one of the code
// page's duplicate encodings (NEC and IBM extensions) would not.
bool DecodeExactly(std::string_view Bytes, std::wstring& Out) {
    std::wstring W;
    std::string Back;
    if (!Decode(Bytes, W) || !Encode(W, Back) || Back != Bytes) return false;
    Out += W;
    return true;
}

// Encoded and checked to decode back to the same characters.
bool EncodeExactly(std::wstring_view Wide, std::string& Out) {
    std::string B;
    std::wstring Back;
    if (!Encode(Wide, B) || !Decode(B, Back) || Back != Wide) return false;
    Out += B;
    return true;
}

// Walks S in runs of ordinary characters and single stand-ins.
template <class RunFn, class StandInFn>
bool ForEachRun(std::wstring_view S, RunFn OnRun, StandInFn OnStandIn) {
    size_t Start = 0;
    for (size_t I = 0; I <= S.size(); ++I) {
        if (I < S.size() && !IsStandIn(S[I])) continue;
        if (I > Start && !OnRun(S.substr(Start, I - Start))) return false;
        if (I < S.size()) OnStandIn(static_cast<char>(S[I] - StandInBase));
        Start = I + 1;
    }
    return true;
}

}  // namespace

std::wstring ToWide(const Text& S) {
    std::wstring Out;
    if (DecodeExactly(S, Out)) return Out;
    // Not all of it is code page 932: take it a character at a time. A
    // single-byte character is never the first byte of a double-byte one, so
    // trying one byte, then two, finds each character.
    Out.clear();
    std::string_view Rest(S);
    while (!Rest.empty()) {
        if (DecodeExactly(Rest.substr(0, 1), Out)) {
            Rest.remove_prefix(1);
        } else if (Rest.size() >= 2 && DecodeExactly(Rest.substr(0, 2), Out)) {
            Rest.remove_prefix(2);
        } else {
            Out += static_cast<wchar_t>(StandInBase + static_cast<unsigned char>(Rest[0]));
            Rest.remove_prefix(1);
        }
    }
    return Out;
}

Text ToText(std::wstring_view S) {
    Text Out;
    ForEachRun(
        S,
        [&](std::wstring_view Run) {
            // Character by character only when the whole run will not go.
            if (!EncodeExactly(Run, Out))
                for (size_t I = 0, N = 1; I < Run.size(); I += N) {
                    N = IS_HIGH_SURROGATE(Run[I]) && I + 1 < Run.size() ? 2 : 1;
                    if (!EncodeExactly(Run.substr(I, N), Out)) Out += '?';
                }
            return true;
        },
        [&](char Byte) { Out += Byte; });
    return Out;
}

bool CanHold(std::wstring_view S) {
    std::string Ignored;
    return ForEachRun(
        S, [&](std::wstring_view Run) { return EncodeExactly(Run, Ignored); }, [](char) {});
}

int ByteStandIns(std::wstring_view S) {
    int N = 0;
    for (wchar_t C : S) N += IsStandIn(C);
    return N;
}

}  // namespace widetext
