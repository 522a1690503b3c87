/*
 * Builds the code page 932 error messages that tests expect, converting each fixed piece once into
 * a function-local static and joining the pieces around the part that varies.
 */
#include "korvel/testing/ExpectedMessages.h"

#include <string>

#include "korvel/testing/Cp932Text.h"

namespace expected {
namespace {

// Before + Middle + After, with each piece converted once: the fuzz targets'
// model asks for these messages many times a second.
Text Around(const Text& Before, std::string_view Middle, const Text& After) {
    // Middle is appended as it stands, with no conversion, so a path or number goes in byte for
    // byte.
    return Before + std::string(Middle) + After;
}

}  // namespace

Text IndexOutOfRange(long long Index) {
    static const Text Before = Cp932("リストのインデックスが範囲を超えています (");
    // The index goes in as decimal between the brackets, so 5 gives "(5)".
    return Around(Before, std::to_string(Index), ")");
}

Text CannotOpen(std::string_view Path) {
    static const Text Before = Cp932("ファイル "), After = Cp932(" は開けません");
    return Around(Before, Path, After);
}

Text CannotCreate(std::string_view Path) {
    static const Text Before = Cp932("ファイル "), After = Cp932(" を作成できません");
    return Around(Before, Path, After);
}

Text WriteFailed() {
    static const Text Message = Cp932("ストリームへの書き込みエラー");
    return Message;
}

Text PathNotUsable(std::string_view Path) {
    static const Text Before = Cp932("ファイル名 "), After = Cp932(" はこのシステムでは使えません");
    return Around(Before, Path, After);
}

Text NameNotFound(std::string_view Name) {
    // The pieces here are ASCII literals, so they need no conversion and are built on each call.
    return Around("Name '", Name, "' is not found in parameters.");
}

Text LineBreakRefused() {
    static const Text Message = Cp932("改行文字と NUL 文字は行に入れられません");
    return Message;
}

}  // namespace expected
