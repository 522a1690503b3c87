#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus into corpus/. Run it again after
changing a seed here or the operation encoding in Operations.cpp."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def cp932(text):
    return text.encode("cp932")


HEADER = cp932("Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。")

LOAD_SEEDS = {
    "crlf": b"x\r\ny\r\n",
    "lone_cr": b"x\ry",
    "lone_lf": b"x\ny",
    "lf_then_cr": b"x\n\ry",
    "empty_line_between": b"x\r\n\r\ny",
    "mixed_ends": b"a\r\nb\rc\nd\n\re\r\r\n\n",
    "no_final_end": b"a=1\r\nb=2",
    "nul_inside_line": b"a=1\r\nb=\x002\r\nc=3\r\n",
    "zeros_only": b"\0" * 16,
    "lead_byte_at_line_end": b"\x81\r\n\x82\n\x9f\r\xe0=\x81\r\n\xfc",
    "trail_byte_5c": b"\x95\x5c=\x83\x5c\r\n\x83\x5c\x95\x5c\r\n",
    "names_differing_in_case": b"LEFT=10\r\nLeft=20\r\nleft=30\r\n",
    "full_width_case": cp932("Ａ=1\r\nａ=2\r\nΑ=3\r\nα=4\r\nЖ=5\r\nж=6\r\nⅰ=7\r\nⅠ=8\r\n"),
    "names_differing_in_trail_byte": b"\x93\x4b=1\r\n\x93\x6b=2\r\n\x83\x41=a\r\n\x83\x61=b\r\n",
    "duplicate_encodings": b"\x87\x54=1\r\n\xfa\x4a=2\r\n\xed\x40=3\r\n\xfa\x5c=4\r\n\x81\xca=5\r\n\xee\xf9=6\r\n",
    "integer_limits": b"a=2147483647\r\nb=-2147483648\r\nc=2147483648\r\nd=$FFFFFFFF\r\n"
                      b"e=0x100000000\r\nf= 12\r\ng=12 \r\nh=-$1F\r\ni=007\r\nj=0X0000000001\r\n",
    "entry_forms": b"=5\r\nTop\r\nA=b=c\r\nLeft = 5\r\nLeft=\r\n",
    "window_settings": HEADER + b"\r\n" + b"Left=193\r\nTop=126\r\nWidth=465\r\nHeight=350\r\n"
                       b"Maximized=False\r\n" + cp932("適当な文字=坊主が屏風に上手に画を描いた。") + b"\r\n",
}

# Operation codes of Operations.cpp.
ADD, INSERT, DELETE, READ, READ_INT, READ_BOOL, WRITE, WRITE_INT, WRITE_BOOL, SAVE, LOAD, PUT_FILE, \
    REMOVE_FILE, FAULT, TOGGLE_PATH = range(15)
FAULT_READ, FAULT_CREATE, FAULT_WRITE = 1, 2, 3


def short(b):
    return bytes([len(b)]) + b


def long(b):
    return bytes([len(b) & 0xFF, len(b) >> 8]) + b


def index(i):
    extremes = {2**31 - 1: b"\x7f", -2**31: b"\x80"}
    return extremes[i] if i in extremes else struct.pack("b", i)


def ops(*steps):
    out = b""
    for step in steps:
        code, *args = step
        out += bytes([code])
        for a in args:
            out += a
    return out


OPERATION_SEEDS = {
    "window_round": ops(
        (ADD, short(HEADER)), (WRITE, short(b"Left"), short(b"193")), (WRITE_INT, short(b"Top"), struct.pack(">i", 126)),
        (WRITE_BOOL, short(b"Maximized"), b"\0"), (SAVE,), (READ, short(b"left")), (READ_INT, short(b"TOP")),
        (READ_BOOL, short(b"maximized")), (LOAD,), (READ, short(b"Width"))),
    "first_entry_wins": ops(
        (WRITE, short(b"LEFT"), short(b"10")), (ADD, short(b"Left=20")), (WRITE, short(b"left"), short(b"30")),
        (READ, short(b"Left")), (WRITE, short(b"lEfT"), short(b"")), (READ, short(b"Left")),
        (INSERT, index(0), short(b"left=5")), (READ, short(b"LEFT")), (DELETE, index(0)), (READ, short(b"LEFT"))),
    "index_errors": ops(
        (INSERT, index(-1), short(b"x")), (INSERT, index(1), short(b"x")), (INSERT, index(2**31 - 1), short(b"x")),
        (DELETE, index(0)), (DELETE, index(-2**31)), (ADD, short(b"a")), (DELETE, index(1)), (DELETE, index(0))),
    "line_breaks_refused": ops(
        (ADD, short(b"a\r")), (ADD, short(b"a\nb")), (WRITE, short(b"a\n"), short(b"1")),
        (WRITE, short(b"a"), short(b"1\x00")), (INSERT, index(0), short(b"\r\n")), (WRITE_INT, short(b"\r"), b"\0\0\0\1"),
        (INSERT, index(5), short(b"\n"))),
    "file_changes_and_faults": ops(
        (PUT_FILE, long(b"a=1\r\nA=2\nb\r")), (LOAD,), (READ, short(b"a")), (FAULT, bytes([FAULT_READ])), (LOAD,),
        (FAULT, bytes([FAULT_WRITE])), (SAVE,), (FAULT, bytes([FAULT_CREATE])), (SAVE,), (SAVE,), (REMOVE_FILE,),
        (LOAD,), (TOGGLE_PATH, b"\1"), (SAVE,), (LOAD,), (TOGGLE_PATH, b"\1"), (TOGGLE_PATH, b"\0"), (SAVE,),
        (TOGGLE_PATH, b"\0"), (LOAD,)),
    "integer_texts": ops(
        (WRITE, short(b"n"), short(b"$FFFFFFFF")), (READ_INT, short(b"N")), (WRITE, short(b"n"), short(b"-2147483648")),
        (READ_INT, short(b"n")), (WRITE, short(b"n"), short(b" 0x7fffffff")), (READ_INT, short(b"n")),
        (WRITE, short(b"n"), short(b"2147483648")), (READ_INT, short(b"n")), (WRITE, short(b"n"), short(b"+0")),
        (READ_INT, short(b"n")), (WRITE_INT, short(b"m"), struct.pack(">i", -2**31)), (READ_INT, short(b"m")),
        (WRITE, short(b"b"), short(b"true")), (READ_BOOL, short(b"b"))),
    "code_page_names": ops(
        (WRITE, short(cp932("Ａ")), short(b"1")), (READ, short(cp932("ａ"))), (WRITE, short(b"\x93\x6b"), short(b"2")),
        (READ, short(b"\x93\x4b")), (WRITE, short(b"\x87\x54"), short(b"3")), (READ, short(b"\xfa\x4a")),
        (WRITE, short(b"\x81"), short(b"4")), (READ, short(b"\x81")), (WRITE, short(b"a\x81"), short(b"5")),
        (READ, short(b"A\x81")), (WRITE, short(b"\xed\x40"), short(b"")), (READ, short(b"\x83\x61"))),
    "moves_then_lookups": ops(
        *[(ADD, short(b"k%d=%d" % (i % 4, i))) for i in range(12)],
        (READ, short(b"K3")), (DELETE, index(3)), (READ, short(b"k3")), (INSERT, index(2), short(b"K3=x")),
        (READ, short(b"k3")), (WRITE, short(b"k3"), short(b"")), (READ, short(b"k3")), (WRITE, short(b"k9"), short(b"9")),
        (INSERT, index(0), short(b"k9=first")), (READ, short(b"K9"))),
    # Enough replaced text to make the list compact its storage several times over; longer
    # than the fuzzer's inputs, so only the replay in the ordinary tests runs it whole.
    "many_rewrites": ops(*[step for i in range(3000) for step in (
        (WRITE, short(b"name%d" % (i % 5)), short(b"%02d" % (i % 100) + b"v" * 61)),
        (INSERT, index(i % 3), short(b"line%d=" % i + b"w" * 50)) if i % 7 == 0 else (READ, short(b"NAME%d" % (i % 6))),
        (DELETE, index(0)) if i % 7 == 3 else (WRITE, short(b"Name%d" % (i % 4)), short(b"")),
    )]),
}


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


write("load_round_trip", LOAD_SEEDS)
write("operations", OPERATION_SEEDS)
