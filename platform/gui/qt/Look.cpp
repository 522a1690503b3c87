#include "Look.h"

#include <QApplication>
#include <QPalette>

#include "TextCodec.h"
#include "korvel/gui/Scaling.h"

namespace look {

void InstallFontSubstitutes() {
    // Proportional and fixed-pitch Gothic, with their half-width spellings.
    const QStringList Proportional{QStringLiteral("IPAPGothic"),
                                   QStringLiteral("Noto Sans CJK JP")};
    const QStringList Fixed{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"), Proportional);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), Proportional);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), Fixed);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), Fixed);
}

int Scaled(int Length, int PixelsPerInch) {
    return ScaledLength(Length, StandardDpi, PixelsPerInch);
}

QFont ToQFont(const TFont& Font, int PixelsPerInch) {
    QFont F(textcodec::ToQString(Font.Name));
    // A negative height is the characters' own height; a positive one
    // includes the space above them, which Qt does not model: taken as is.
    F.setPixelSize(
        std::max(1, Scaled(Font.Height < 0 ? -Font.Height : Font.Height, PixelsPerInch)));
    F.setBold(Font.Style & fsBold);
    F.setItalic(Font.Style & fsItalic);
    F.setUnderline(Font.Style & fsUnderline);
    F.setStrikeOut(Font.Style & fsStrikeOut);
    return F;
}

QColor ToQColor(TColor Color) {
    const QPalette P = QApplication::palette();
    switch (Color) {
        case clBtnFace:
            return P.color(QPalette::Button);
        case clWindowText:
            return P.color(QPalette::WindowText);
        case clWindow:
            return P.color(QPalette::Base);
    }
    return P.color(QPalette::Window);
}

}  // namespace look
