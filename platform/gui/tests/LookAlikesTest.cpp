#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "korvel/gui/LookAlikes.h"

namespace {

std::string Hex(char16_t C) {
    char Buffer[8];
    std::snprintf(Buffer, sizeof Buffer, "U+%04X", static_cast<unsigned>(C));
    return Buffer;
}

TEST(MicrosoftForm, MapsEachJisFormAndLeavesEverythingElse) {
    struct Case {
        char16_t In;
        char16_t Out;
    };
    const Case Cases[] = {
        // The JIS forms.
        {u'\u301C', u'\uFF5E'},  // WAVE DASH, as Mozc types "~"
        {u'\u2016', u'\u2225'},
        {u'\u2212', u'\uFF0D'},
        {u'\u2014', u'\u2015'},
        {u'\u00A2', u'\uFFE0'},
        {u'\u00A3', u'\uFFE1'},
        {u'\u00AC', u'\uFFE2'},
        // Their Microsoft forms and near neighbours stay.
        {u'\uFF5E', u'\uFF5E'},
        {u'\u2225', u'\u2225'},
        {u'\uFF0D', u'\uFF0D'},
        {u'\u2015', u'\u2015'},
        {u'\uFFE0', u'\uFFE0'},
        {u'~', u'~'},
        {u'-', u'-'},
        {u'\u2013', u'\u2013'},  // EN DASH: no code page 932 form at all
        {u'\u00A5', u'\u00A5'},  // YEN SIGN: not the backslash it would be encoded as
        {u'\u203E', u'\u203E'},  // OVERLINE: not the tilde
        {u'\u3000', u'\u3000'},
        {char16_t{0xD83C}, char16_t{0xD83C}},  // half of a surrogate pair
        {u'\0', u'\0'},
    };
    for (const Case& C : Cases) EXPECT_EQ(Hex(MicrosoftForm(C.In)), Hex(C.Out)) << Hex(C.In);
}

TEST(MicrosoftForm, TheTableHoldsEachFormOnceAndNoMicrosoftFormIsAJisOne) {
    for (const TLookAlike& P : LookAlikes()) {
        EXPECT_NE(P.Jis, P.Microsoft) << Hex(P.Jis);
        // Mapping twice changes nothing more.
        EXPECT_EQ(MicrosoftForm(P.Microsoft), P.Microsoft) << Hex(P.Microsoft);
        int Seen = 0;
        for (const TLookAlike& Q : LookAlikes()) Seen += Q.Jis == P.Jis;
        EXPECT_EQ(Seen, 1) << Hex(P.Jis);
    }
}

TEST(MicrosoftForms, MapsAWholeTextInPlace) {
    EXPECT_EQ(MicrosoftForms(u"１〜２、a‖b−c—d¢£¬ ～"), u"１～２、a∥b－c―d￠￡￢ ～");
    EXPECT_EQ(MicrosoftForms(u""), u"");
    EXPECT_EQ(MicrosoftForms(u"🍣"), u"🍣");
}

}  // namespace
