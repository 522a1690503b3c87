"""What the user should meet, written here as Japanese independently of the
program's texts files, so that a wrong text in the program fails a test: the
settings file's first line and the field's entry, the window's captions, the
note the field shows, and the designed bounds of a first run."""

HEADER = "Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。"
ENTRY = "適当な文字"
DESIGNED_TEXT = "坊主が屏風に上手に画を描いた。"

EXE_CAPTION = "アプリケーションの実行ファイル名"
INI_CAPTION = "アプリケーションのパラメータ保存ファイル名"
FIELD_CAPTION = "ここに適当な文字を書き込んで下さい"
# "バラメータ" with "バ", as the program has always shown it.
NOTE = ("※ウィンドウの位置やサイズを適当に変更して終了すると",
        "変更された内容がバラメータ保存ファイルに保存されます。")
FONT = "ＭＳ Ｐゴシック"


def refusal_note(character):
    """The note below the field when it refuses character."""
    return f"「{character}」は設定ファイルに保存できない文字です。"


# The outer frame of a first run: left, top, width, height.
DESIGNED = (193, 126, 465, 350)

# The names of the six entries after the header, in the order a save writes them.
NAMES = ["Left", "Top", "Width", "Height", "Maximized", ENTRY]


def seven_lines(frame, maximized="False", text=DESIGNED_TEXT):
    """The settings file a close with frame leaves: code page 932, CR LF."""
    return b"".join(line.encode("cp932") + b"\r\n" for line in seven_line_texts(
        frame, maximized, text))


def seven_line_texts(frame, maximized="False", text=DESIGNED_TEXT):
    left, top, width, height = frame
    return [HEADER, f"Left={left}", f"Top={top}", f"Width={width}", f"Height={height}",
            f"Maximized={maximized}", f"{ENTRY}={text}"]


def check_first_run_file(test, data):
    """Asserts that data, a settings file's bytes, holds the seven lines of a
    first run: the header, the bounds wherever the window was, not maximized,
    the designed text."""
    lines = data.decode("cp932").split("\r\n")
    test.assertEqual(len(lines), 8, lines)  # seven lines, each ended by CR LF
    test.assertEqual(lines[0], HEADER)
    test.assertEqual([line.split("=")[0] for line in lines[1:7]], NAMES)
    test.assertEqual(lines[5], "Maximized=False")
    test.assertEqual(lines[6], f"{ENTRY}={DESIGNED_TEXT}")
