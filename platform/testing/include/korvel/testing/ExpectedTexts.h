// ExpectedTexts: the texts a user meets in the window and the settings file,
// written here as Japanese (UTF-8) independently of the program's texts
// files, so that a wrong text in the program fails a test. Tests compare them
// through Cp932().
#pragma once

#include <string_view>

namespace expected {

// The settings file's first line, the field's entry name and its first-run text.
inline constexpr std::string_view HeaderLine =
    "Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。";
inline constexpr std::string_view TextEntryName = "適当な文字";
inline constexpr std::string_view DesignedText = "坊主が屏風に上手に画を描いた。";

// The captions above the two panels and the field, and the two lines of the
// note below them ("バラメータ" with "バ", as the program has always shown it).
inline constexpr std::string_view ExeCaption = "アプリケーションの実行ファイル名";
inline constexpr std::string_view IniCaption = "アプリケーションのパラメータ保存ファイル名";
inline constexpr std::string_view FieldCaption = "ここに適当な文字を書き込んで下さい";
inline constexpr std::string_view NoteLine1 = "※ウィンドウの位置やサイズを適当に変更して終了すると";
inline constexpr std::string_view NoteLine2 =
    "変更された内容がバラメータ保存ファイルに保存されます。";

// The window's font.
inline constexpr std::string_view FontName = "ＭＳ Ｐゴシック";

}  // namespace expected
