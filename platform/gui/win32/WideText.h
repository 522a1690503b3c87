// WideText: the layer's codec (korvel/gui/TextCodec.h) in Win32's UTF-16
// strings, whose stand-ins keep every byte of a text that was never code
// page 932. wchar_t is a UTF-16 unit on Windows.
#pragma once

#include <string>
#include <string_view>

#include "korvel/gui/TextCodec.h"

namespace widetext {

inline std::u16string_view View(std::wstring_view S) {
    return {reinterpret_cast<const char16_t*>(S.data()), S.size()};
}

inline std::wstring Wide(std::u16string_view S) {
    return {reinterpret_cast<const wchar_t*>(S.data()), S.size()};
}

inline std::wstring ToWide(const Text& S) {
    return Wide(textcodec::ToUnicode(S));
}

inline Text ToText(std::wstring_view S) {
    return textcodec::ToText(View(S));
}

}  // namespace widetext
