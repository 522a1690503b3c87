#include "EditRules.h"

#include "WideText.h"

namespace editrules {

wchar_t MicrosoftForm(wchar_t C) {
    switch (C) {
        case 0x301C:
            return 0xFF5E;  // WAVE DASH → FULLWIDTH TILDE
        case 0x2016:
            return 0x2225;  // DOUBLE VERTICAL LINE → PARALLEL TO
        case 0x2212:
            return 0xFF0D;  // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
        case 0x2014:
            return 0x2015;  // EM DASH → HORIZONTAL BAR
        case 0x00A2:
            return 0xFFE0;  // CENT SIGN → FULLWIDTH CENT SIGN
        case 0x00A3:
            return 0xFFE1;  // POUND SIGN → FULLWIDTH POUND SIGN
        case 0x00AC:
            return 0xFFE2;  // NOT SIGN → FULLWIDTH NOT SIGN
        case 0x00A6:
            return 0xFFE4;  // BROKEN BAR → FULLWIDTH BROKEN BAR
        default:
            return C;
    }
}

std::optional<std::wstring> Accepted(std::wstring_view Before, std::wstring_view After) {
    std::wstring Kept(After);
    for (wchar_t& C : Kept) C = MicrosoftForm(C);
    if (Kept.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring::npos)
        return std::nullopt;
    if (widetext::ByteStandIns(Kept) > widetext::ByteStandIns(Before)) return std::nullopt;
    if (!widetext::CanHold(Kept)) return std::nullopt;
    return Kept;
}

}  // namespace editrules
