/*
 * Judges one user edit of the field: Accepted brings After to the Microsoft forms, then refuses it
 * when its count of line breaks and NULs or its ByteStandIns count exceeds Before's, or when
 * CanHold fails. FirstRefused finds the inserted span by trimming the shared start and end, then
 * names the first character in it that would cause such a refusal.
 */
#include "EditRules.h"

#include <algorithm>

#include "WideText.h"
#include "Win32.h"
#include "korvel/gui/LookAlikes.h"

namespace editrules {
namespace {

bool IsLineBreakOrNul(wchar_t C) {
    return C == L'\r' || C == L'\n' || C == L'\0';
}

size_t LineBreaksAndNuls(std::wstring_view S) {
    return static_cast<size_t>(std::count_if(S.begin(), S.end(), IsLineBreakOrNul));
}

std::wstring InMicrosoftForms(std::wstring_view S) {
    std::wstring Out(S);
    // wchar_t is a UTF-16 unit on Windows, as the look-alikes' forms are.
    for (wchar_t& C : Out) C = static_cast<wchar_t>(MicrosoftForm(static_cast<char16_t>(C)));
    return Out;
}

}  // namespace

std::optional<std::wstring> Accepted(std::wstring_view Before, std::wstring_view After) {
    std::wstring Kept = InMicrosoftForms(After);
    // Counts, not positions, are compared: breaks already held survive edits around them, while
    // any added one refuses the edit.
    if (LineBreaksAndNuls(Kept) > LineBreaksAndNuls(Before)) return std::nullopt;
    if (widetext::ByteStandIns(Kept) > widetext::ByteStandIns(Before)) return std::nullopt;
    // Checked without the line breaks and NULs the field already held.
    std::wstring Checked = Kept;
    // Erased so the breaks and NULs Before held never fail CanHold.
    std::erase_if(Checked, IsLineBreakOrNul);
    if (!widetext::CanHold(Checked)) return std::nullopt;
    return Kept;
}

std::wstring FirstRefused(std::wstring_view Before, std::wstring_view After) {
    size_t Start = 0;
    while (Start < Before.size() && Start < After.size() && Before[Start] == After[Start]) ++Start;
    size_t End = 0;
    // Bounded by what the prefix left, so the two never overlap: Before "ab", After "aXb" gives
    // Start 1, End 1, inserted "X".
    while (End < Before.size() - Start && End < After.size() - Start &&
           Before[Before.size() - 1 - End] == After[After.size() - 1 - End])
        ++End;
    const std::wstring Inserted = InMicrosoftForms(After.substr(Start, After.size() - Start - End));
    for (size_t I = 0, N = 1; I < Inserted.size(); I += N) {
        // A valid surrogate pair is taken as one character, so it is judged and named whole.
        N = IS_HIGH_SURROGATE(Inserted[I]) && I + 1 < Inserted.size() &&
                    IS_LOW_SURROGATE(Inserted[I + 1])
                ? 2
                : 1;
        const std::wstring C = Inserted.substr(I, N);
        if (IsLineBreakOrNul(C[0]) || widetext::ByteStandIns(C) > 0 || !widetext::CanHold(C))
            return C;
    }
    return {};
}

}  // namespace editrules
