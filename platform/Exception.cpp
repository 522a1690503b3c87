// The platform's messages, as code page 932 bytes; the comment beside each
// literal shows its text.
#include "korvel/platform/Exception.h"

#include <string>

EStringListError EStringListError::IndexOutOfRange(int Index) {
    return EStringListError(
        "\x83\x8A\x83X\x83g\x82\xCC\x83" "C\x83\x93\x83" "f\x83" "b\x83N\x83X\x82\xAA\x94\xCD\x88\xCD"
        "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 ("  // リストのインデックスが範囲を超えています (
        + std::to_string(Index) + ")");
}

EFOpenError EFOpenError::CannotOpen(const Text& Path) {
    return EFOpenError("\x83t\x83@\x83" "C\x83\x8B "  // ファイル
                       + Path +
                       " \x82\xCD\x8A" "J\x82\xAF\x82\xDC\x82\xB9\x82\xF1");  // は開けません
}

EFCreateError EFCreateError::CannotCreate(const Text& Path) {
    return EFCreateError("\x83t\x83@\x83" "C\x83\x8B "  // ファイル
                         + Path +
                         " \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");  // を作成できません
}

EWriteError EWriteError::WriteFailed() {
    return EWriteError(
        "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83G\x83\x89"
        "\x81[");  // ストリームへの書き込みエラー
}

EPathEncoding EPathEncoding::NotRepresentable(const Text& Path) {
    return EPathEncoding("\x83t\x83@\x83" "C\x83\x8B\x96\xBC "  // ファイル名
                         + Path +
                         " \x82\xCD\x82\xB1\x82\xCC\x83V\x83X\x83" "e\x83\x80\x82\xC5\x82\xCD\x8Eg"
                         "\x82\xA6\x82\xDC\x82\xB9\x82\xF1");  // はこのシステムでは使えません
}
