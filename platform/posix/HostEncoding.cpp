#include "korvel/platform/HostEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace hostencoding {
namespace {

// The two conversions' descriptors, opened at their first use in a thread and
// kept for its life: opening one costs a dozen allocations and a search of
// the system's conversion modules, and a program's start converts some forty
// texts, each there and back. Kept per thread, they share no state.
class TDescriptors {
public:
    TDescriptors() = default;
    TDescriptors(const TDescriptors&) = delete;
    TDescriptors& operator=(const TDescriptors&) = delete;
    ~TDescriptors() {
        for (iconv_t Cd : {toUtf8_, toCp932_})
            if (Cd != None) iconv_close(Cd);
    }

    // The descriptor from code page 932 to UTF-8 (ToUtf8) or back, in its
    // initial state; None when the system has no such conversion.
    iconv_t Get(bool ToUtf8) {
        iconv_t& Cd = ToUtf8 ? toUtf8_ : toCp932_;
        if (Cd == None) Cd = ToUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
        // What a conversion that stopped part-way left behind is dropped.
        if (Cd != None) iconv(Cd, nullptr, nullptr, nullptr, nullptr);
        return Cd;
    }

    static inline const iconv_t None = reinterpret_cast<iconv_t>(-1);

private:
    iconv_t toUtf8_ = None;
    iconv_t toCp932_ = None;
};

// One conversion through iconv, from code page 932 to UTF-8 (ToUtf8) or
// back; false on any sequence it cannot convert. With Lossy, a character that
// cannot be converted becomes one '?' instead.
bool Convert(bool ToUtf8, std::string_view In, std::string& Out, bool Lossy = false) {
    thread_local TDescriptors Descriptors;
    const iconv_t Cd = Descriptors.Get(ToUtf8);
    if (Cd == TDescriptors::None) return false;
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
    Out.resize(Out.size() - DstLeft);
    return Ok;
}

// The bytes 0x00-0x7F are the same characters in code page 932 and in UTF-8, both ways: a text of
// them alone is its own conversion, and the usual path is such a text. It needs no trip through
// iconv, there and back.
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
    if (!Convert(true, In, Out)) return false;
    std::string Back;
    return Convert(false, Out, Back) && Back == In;
}

// glibc maps some look-alikes one way only (U+301C and U+2014 to the codes of
// U+FF5E and U+2015): only a text that comes back the same is taken.
bool Utf8ToCp932(std::string_view In, Text& Out) {
    if (IsAscii(In)) {
        Out.assign(In);
        return true;
    }
    std::string Back;
    return Convert(false, In, Out) && Convert(true, Out, Back) && Back == In;
}

Text Utf8ToCp932Lossy(std::string_view In) {
    if (IsAscii(In)) return Text(In);
    Text Out;
    Convert(false, In, Out, true);
    return Out;
}

}  // namespace hostencoding
