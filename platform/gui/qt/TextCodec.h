// TextCodec in Qt's strings: the layer's codec (korvel/gui/TextCodec.h),
// whose stand-ins keep every byte of a text that was never code page 932.
#pragma once

#include <QString>

#include "korvel/gui/TextCodec.h"

namespace textcodec {

// S's UTF-16 units, as the layer takes them.
inline std::u16string_view Units(const QString& S) {
    return {reinterpret_cast<const char16_t*>(S.utf16()), static_cast<size_t>(S.size())};
}

inline QString ToQString(const Text& S) {
    return QString::fromStdU16String(ToUnicode(S));
}

inline Text ToText(const QString& S) {
    return ToText(Units(S));
}

}  // namespace textcodec
