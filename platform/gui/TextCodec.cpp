#include "korvel/gui/TextCodec.h"

#include <algorithm>

#include "korvel/platform/HostEncoding.h"

namespace textcodec {
namespace {

constexpr char16_t StandInBase = 0xF700;

bool IsHighSurrogate(char16_t C) {
    return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLowSurrogate(char16_t C) {
    return C >= 0xDC00 && C <= 0xDFFF;
}

// UTF-16 to UTF-8; false for an unpaired surrogate, which has no UTF-8 form.
bool Utf16ToUtf8(std::u16string_view In, std::string& Out) {
    for (size_t I = 0; I < In.size(); ++I) {
        char32_t C = In[I];
        if (IsHighSurrogate(In[I])) {
            if (I + 1 == In.size() || !IsLowSurrogate(In[I + 1])) return false;
            C = 0x10000 + ((C - 0xD800) << 10) + (In[++I] - 0xDC00);
        } else if (IsLowSurrogate(In[I])) {
            return false;
        }
        if (C < 0x80) {
            Out += static_cast<char>(C);
        } else if (C < 0x800) {
            Out += static_cast<char>(0xC0 | (C >> 6));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
            Out += static_cast<char>(0xE0 | (C >> 12));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else {
            Out += static_cast<char>(0xF0 | (C >> 18));
            Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
    }
    return true;
}

// UTF-8 as the host's conversion gives it (always well formed) to UTF-16.
void Utf8ToUtf16(std::string_view In, std::u16string& Out) {
    for (size_t I = 0; I < In.size();) {
        const unsigned char Lead = static_cast<unsigned char>(In[I]);
        const size_t N = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
        char32_t C = N == 1 ? Lead : Lead & (0x7F >> N);
        for (size_t K = 1; K < N && I + K < In.size(); ++K)
            C = (C << 6) | (static_cast<unsigned char>(In[I + K]) & 0x3F);
        I += N;
        if (C < 0x10000) {
            Out += static_cast<char16_t>(C);
        } else {
            Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
        }
    }
}

bool HostToUnicode(std::string_view Bytes, std::u16string& Out) {
    std::string Utf8;
    if (!hostencoding::Cp932ToUtf8(Bytes, Utf8)) return false;
    Out.clear();
    Utf8ToUtf16(Utf8, Out);
    return true;
}

bool HostFromUnicode(std::u16string_view S, Text& Out) {
    std::string Utf8;
    return Utf16ToUtf8(S, Utf8) && hostencoding::Utf8ToCp932(Utf8, Out);
}

bool HoldsFormOfNoCharacter(std::u16string_view S) {
    return std::any_of(S.begin(), S.end(), hostencoding::IsFormOfNoCharacter);
}

// Bytes decoded and checked to encode back to the same bytes: one of the code
// page's duplicate encodings (NEC and IBM extensions) would not. The bytes
// that are no character stay so, whatever the code page's tables make of them.
bool DecodeExactly(const TCodePage& Page, std::string_view Bytes, std::u16string& Out) {
    std::u16string S;
    Text Back;
    if (Bytes.empty()) return true;
    if (!Page.ToUnicode(Bytes, S) || HoldsFormOfNoCharacter(S) || !Page.FromUnicode(S, Back) ||
        Back != Bytes)
        return false;
    Out += S;
    return true;
}

// Characters encoded and checked to decode back to the same characters.
bool EncodeExactly(const TCodePage& Page, std::u16string_view S, Text& Out) {
    Text Bytes;
    std::u16string Back;
    if (S.empty()) return true;
    if (HoldsFormOfNoCharacter(S) || !Page.FromUnicode(S, Bytes) || !Page.ToUnicode(Bytes, Back) ||
        Back != S)
        return false;
    Out += Bytes;
    return true;
}

// Walks S in runs of ordinary characters and single stand-ins; stops at the
// first run OnRun refuses.
template <class RunFn, class StandInFn>
bool ForEachRun(std::u16string_view S, RunFn OnRun, StandInFn OnStandIn) {
    size_t Start = 0;
    for (size_t I = 0; I <= S.size(); ++I) {
        if (I < S.size() && !IsByteStandIn(S[I])) continue;
        if (I > Start && !OnRun(S.substr(Start, I - Start))) return false;
        if (I < S.size()) OnStandIn(static_cast<char>(S[I] - StandInBase));
        Start = I + 1;
    }
    return true;
}

constexpr TCodePage HostPage{HostToUnicode, HostFromUnicode};

}  // namespace

const TCodePage& HostCodePage() noexcept {
    return HostPage;
}

std::u16string ToUnicode(const Text& S, const TCodePage& Page) {
    std::u16string Out;
    if (DecodeExactly(Page, S, Out)) return Out;
    // Not all of it is code page 932: take it a character at a time. A
    // single-byte character is never the first byte of a double-byte one, so
    // trying one byte, then two, finds each character.
    Out.clear();
    std::string_view Rest(S);
    while (!Rest.empty()) {
        if (DecodeExactly(Page, Rest.substr(0, 1), Out)) {
            Rest.remove_prefix(1);
        } else if (Rest.size() >= 2 && DecodeExactly(Page, Rest.substr(0, 2), Out)) {
            Rest.remove_prefix(2);
        } else {
            Out += static_cast<char16_t>(StandInBase + static_cast<unsigned char>(Rest[0]));
            Rest.remove_prefix(1);
        }
    }
    return Out;
}

Text ToText(std::u16string_view S, const TCodePage& Page) {
    Text Out;
    ForEachRun(
        S,
        [&](std::u16string_view Run) {
            // Character by character only when the whole run will not go.
            if (!EncodeExactly(Page, Run, Out))
                for (size_t I = 0, N = 1; I < Run.size(); I += N) {
                    N = IsHighSurrogate(Run[I]) && I + 1 < Run.size() ? 2 : 1;
                    if (!EncodeExactly(Page, Run.substr(I, N), Out)) Out += '?';
                }
            return true;
        },
        [&](char Byte) { Out += Byte; });
    return Out;
}

bool CanHold(std::u16string_view S, const TCodePage& Page) {
    Text Ignored;
    return ForEachRun(
        S, [&](std::u16string_view Run) { return EncodeExactly(Page, Run, Ignored); }, [](char) {});
}

bool IsByteStandIn(char16_t C) noexcept {
    return C >= StandInBase + 0x80 && C <= StandInBase + 0xFF;
}

int ByteStandIns(std::u16string_view S) noexcept {
    return static_cast<int>(std::count_if(S.begin(), S.end(), IsByteStandIn));
}

}  // namespace textcodec
