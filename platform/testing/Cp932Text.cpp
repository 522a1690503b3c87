/*
 * Turns a test's UTF-8 text into code page 932 and throws when that fails.
 */
#include "korvel/testing/Cp932Text.h"

#include <stdexcept>
#include <string>

#include "korvel/platform/HostEncoding.h"

Text Cp932(std::string_view Utf8) {
    Text Out;
    if (!hostencoding::Utf8ToCp932(Utf8, Out))
        throw std::invalid_argument("no code page 932 form: " + std::string(Utf8));
    return Out;
}
