// The Qt backend's texts: its strings through the layer's codec, and the
// application's title.
#include <gtest/gtest.h>

#include "TextCodec.h"
#include "Title.h"

namespace {

// Qt's strings reach the layer's codec, stand-ins and surrogate pairs
// included.
TEST(QtText, QStringsCrossThroughTheLayersCodec) {
    const Text Bytes = "\x93\xFA\x81\x60 \x81";  // 日～ and a lone lead byte
    const QString Shown = textcodec::ToQString(Bytes);
    EXPECT_EQ(Shown, QString::fromUtf8("日～ \xEF\x9E\x81"));  // U+F781
    EXPECT_EQ(textcodec::ToText(Shown), Bytes);
    EXPECT_EQ(textcodec::ToText(QString::fromUtf8("a😀é")), "a??");
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithLaterLettersInLowerCase) {
    struct Case {
        const char* Path;
        const char* Title;
    };
    const Case Cases[] = {
        {"/opt/apps/korvel", "korvel"},
        {"/opt/apps/Korvel.exe", "Korvel"},
        {"/opt/apps/KORVEL.bin.old", "Korvel"},
        {"/opt/my.apps/tool", "tool"},
        {"/opt/apps/.hidden", ""},
        {"relative", "relative"},
        {"/opt/ＡＢＣ.x", "Ａｂｃ"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(C.Path)), QString::fromUtf8(C.Title))
            << C.Path;
}

}  // namespace
