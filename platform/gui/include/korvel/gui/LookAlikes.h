// LookAlikes: the code page 932 characters that have two Unicode forms. The
// JIS mapping, which many Linux input methods and programs use, and
// Microsoft's mapping, which Windows input methods and the settings file's
// conversion use, give seven of them different code points (the wave dash
// 0x8160 is U+301C in one and U+FF5E in the other). A field maps what it
// receives to the Microsoft forms before it checks that the code page can
// hold it, so that either form is accepted and saved as the same bytes.
#pragma once

#include <span>
#include <string>

struct TLookAlike {
    char16_t Jis;        // as JIS X 0208 maps it to Unicode
    char16_t Microsoft;  // as code page 932 maps it, and gives it back
};

// The pairs, in code page order.
std::span<const TLookAlike> LookAlikes() noexcept;

// C's Microsoft form when C is the JIS form of one of the pairs; C
// otherwise. A UTF-16 unit is enough: every pair lies in the BMP.
char16_t MicrosoftForm(char16_t C) noexcept;

// S with every JIS form replaced by its Microsoft form; the length stays.
std::u16string MicrosoftForms(std::u16string S);
