#include "korvel/gui/LookAlikes.h"

#include <algorithm>

namespace {

// Checked against the conversion the program uses (tests/TextCodecTest):
// each JIS form encodes to the bytes of its Microsoft form, which is what
// those bytes decode to.
constexpr TLookAlike Pairs[] = {
    {u'\u2014', u'\u2015'},  // 0x815C EM DASH / HORIZONTAL BAR
    {u'\u301C', u'\uFF5E'},  // 0x8160 WAVE DASH / FULLWIDTH TILDE
    {u'\u2016', u'\u2225'},  // 0x8161 DOUBLE VERTICAL LINE / PARALLEL TO
    {u'\u2212', u'\uFF0D'},  // 0x817C MINUS SIGN / FULLWIDTH HYPHEN-MINUS
    {u'\u00A2', u'\uFFE0'},  // 0x8191 CENT SIGN / FULLWIDTH CENT SIGN
    {u'\u00A3', u'\uFFE1'},  // 0x8192 POUND SIGN / FULLWIDTH POUND SIGN
    {u'\u00AC', u'\uFFE2'},  // 0x81CA NOT SIGN / FULLWIDTH NOT SIGN
};

}  // namespace

std::span<const TLookAlike> LookAlikes() noexcept {
    return Pairs;
}

char16_t MicrosoftForm(char16_t C) noexcept {
    for (const TLookAlike& P : Pairs)
        if (P.Jis == C) return P.Microsoft;
    return C;
}

std::u16string MicrosoftForms(std::u16string S) {
    std::transform(S.begin(), S.end(), S.begin(), MicrosoftForm);
    return S;
}
