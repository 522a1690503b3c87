#include "korvel/platform/HostEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace hostencoding {
namespace {

// One conversion through iconv; false on any sequence it cannot convert.
// A fresh descriptor per call keeps this free of shared state; conversions
// happen once per file access or caption, never in a loop.
// With Lossy, a character that cannot be converted becomes one '?' instead.
bool Convert(const char* To, const char* From, std::string_view In, std::string& Out,
             bool Lossy = false) {
    iconv_t Cd = iconv_open(To, From);
    if (Cd == reinterpret_cast<iconv_t>(-1)) return false;
    Out.assign(In.size() * 4 + 4, '\0');
    char* Src = const_cast<char*>(In.data());
    size_t SrcLeft = In.size();
    char* Dst = Out.data();
    size_t DstLeft = Out.size();
    bool Ok = true;
    while (Ok && SrcLeft > 0) {
        if (iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft) != static_cast<size_t>(-1)) continue;
        Ok = Lossy && (errno == EILSEQ || errno == EINVAL) && DstLeft > 0;
        if (Ok) {
            // One '?' for the whole UTF-8 sequence (Lossy converts only from UTF-8).
            const unsigned char Lead = static_cast<unsigned char>(*Src);
            const size_t Want = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
            size_t Skip = 1;
            while (Skip < Want && Skip < SrcLeft &&
                   (static_cast<unsigned char>(Src[Skip]) & 0xC0) == 0x80)
                ++Skip;
            *Dst++ = '?';
            --DstLeft;
            Src += Skip;
            SrcLeft -= Skip;
        }
    }
    if (Ok) Ok = iconv(Cd, nullptr, nullptr, &Dst, &DstLeft) != static_cast<size_t>(-1);
    iconv_close(Cd);
    Out.resize(Out.size() - DstLeft);
    return Ok;
}

// The bytes 0x00-0x7F are the same characters in code page 932 and in UTF-8, both ways: a text of
// them alone is its own conversion, and the usual path is such a text. It needs no descriptor
// opened (two per conversion, each a dozen allocations).
bool IsAscii(std::string_view S) noexcept {
    for (const char C : S)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}

}  // namespace

bool Cp932ToUtf8(std::string_view In, std::string& Out) {
    if (IsAscii(In)) {
        Out.assign(In);
        return true;
    }
    if (!Convert("UTF-8", "CP932", In, Out)) return false;
    std::string Back;
    return Convert("CP932", "UTF-8", Out, Back) && Back == In;
}

// glibc maps some look-alikes one way only (U+301C and U+2014 to the codes of
// U+FF5E and U+2015): only a text that comes back the same is taken.
bool Utf8ToCp932(std::string_view In, Text& Out) {
    if (IsAscii(In)) {
        Out.assign(In);
        return true;
    }
    std::string Back;
    return Convert("CP932", "UTF-8", In, Out) && Convert("UTF-8", "CP932", Out, Back) && Back == In;
}

Text Utf8ToCp932Lossy(std::string_view In) {
    if (IsAscii(In)) return Text(In);
    Text Out;
    Convert("CP932", "UTF-8", In, Out, true);
    return Out;
}

}  // namespace hostencoding
