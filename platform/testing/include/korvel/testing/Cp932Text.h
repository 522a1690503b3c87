// Cp932Text: a text a test writes as Japanese, as the code page 932 bytes the
// program holds.
//
// The conversion goes through the layer's converter, not through the generator
// that makes the program's own constants, so that a wrong byte in a generated
// constant shows as a difference.
#pragma once

#include <string_view>

#include "korvel/platform/Text.h"

// Utf8 in code page 932. Throws std::invalid_argument, naming the text, when
// Utf8 holds a character the code page cannot hold: a fault in the test.
Text Cp932(std::string_view Utf8);
