#!/usr/bin/env python3
"""Every state a power cut may leave behind a save, loaded with the library.

Each path a save can take is recorded with strace as the real save runs
(korvel_crash_state_helper): the calls that change the folder, in their order,
with their arguments and bytes. From a recording, every state the file system
may be left in after a power cut is built under the usual model:

- the power fails after any prefix of the calls;
- a write lands only in part: its new size without its data (zeros where it
  extended the file), its data without the new size, or only some of its
  4096-byte blocks (a write to one block lands whole or not at all);
- a call lands while an earlier one does not, unless a sync orders the two:
  fsync or fdatasync of a file makes that file's earlier writes and size
  changes durable, fsync of the folder its earlier entries (a file created, a
  rename, an unlink); nothing else is ordered (a rename is not durable before
  the folder is synced, nor a file's data before the file is synced).

Each state's settings file is written into a scratch folder and loaded with
TParameter and with the line list through the host. It must hold the former
list or a new one, whole; once a save has reported success (after its syncs),
that save's list or a later one. A state that fails is printed with its calls.

    crash_states.py --helper PATH [--only PATH_NAME...] [--quiet]

Exit status 0 when every state holds, 1 when one fails, 2 when a path could
not be recorded (strace missing, the save failed).
"""
import argparse
import codecs
import itertools
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

BLOCK = 4096
# A recording's calls that are not ordered by a sync are combined in every way
# while there are at most this many; beyond, each is left out or kept alone.
MAX_FREE = 10
SETTINGS = "tool.ini"
TRACED = ("openat,open,creat,write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,fsync,"
          "fdatasync,rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,"
          "close,dup,dup2,dup3,fcntl,flock,fallocate,sync,syncfs,sync_file_range")


class Path:
    """One path a save can take: the folder before it, and what is saved."""

    def __init__(self, name, saves, former=None, leftover=False, in_place=False, measured=False):
        self.name, self.saves, self.former = name, saves, former
        self.leftover, self.in_place = leftover, in_place
        # Measured only: its states that hold neither version are counted, not failed.
        self.measured = measured


PATHS = [
    Path("new file", ["B"]),
    Path("replacing a file", ["B"], former="A"),
    Path("large file (1M lines)", ["L"], former="A"),
    Path("replacing, a leftover temporary file cleared", ["B"], former="A", leftover=True),
    Path("two saves meeting", ["B", "C"], former="A"),
    Path("in place, longer", ["B"], former="A", in_place=True),
    Path("in place, shorter", ["C"], former="B", in_place=True),
    # Writing in place cannot keep a file of many blocks whole: what it leaves is shown.
    Path("in place, large (measured)", ["L"], former="A", in_place=True, measured=True),
]


class Failure(Exception):
    pass


# ---- Recording ----

def run_helper(helper, *args, check=True):
    done = subprocess.run([helper, *args], capture_output=True, text=True, encoding="latin-1")
    if check and done.returncode != 0:
        raise Failure(f"{os.path.basename(helper)} {' '.join(args)} failed ({done.returncode}): "
                      f"{done.stdout}{done.stderr}")
    return done


def prepare(helper, folder, path):
    """The folder as the save finds it: the former file, saved by the library, and a leftover."""
    os.makedirs(folder)
    os.chmod(folder, 0o755)
    if path.former:
        run_helper(helper, "save", folder, path.former)
    if path.leftover:
        with open(os.path.join(folder, "." + SETTINGS + ".Xy12ab.tmp"), "wb") as f:
            f.write(b"a save killed part-way\r\n")


def record(helper, folder, path, trace):
    """Runs the save under strace; returns the trace's lines."""
    if path.in_place:
        # A folder that takes no new file, a file that may be written; as root, an ordinary
        # user saves, as root may write anywhere.
        os.chmod(os.path.join(folder, SETTINGS), 0o666)
        os.chmod(folder, 0o555)
    if len(path.saves) == 1:
        save = ["save", folder, path.saves[0]] + (["unprivileged"] if path.in_place and os.geteuid() == 0 else [])
    else:
        save = ["meet", folder] + path.saves
    try:
        done = subprocess.run(["strace", "-f", "-qq", "-s", str(4 << 20), "-e", "trace=" + TRACED,
                               "-o", trace, helper, *save], capture_output=True, text=True,
                              encoding="latin-1")
    finally:
        os.chmod(folder, 0o755)
    if done.returncode != 0:
        raise Failure(f"the save under strace failed ({done.returncode}): {done.stdout}{done.stderr}")
    with open(trace, encoding="latin-1") as f:
        return f.read().splitlines()


# ---- The trace, read into calls ----

CALL = re.compile(r"^(\d+) +(\w+)\((.*)\)\s+= (-?\d+|\?)(.*)$", re.S)
WRITE = re.compile(r'^(\d+), "(.*)"(\.\.\.)?, (\d+)(?:, (\d+))?$', re.S)


def unquote(text):
    return codecs.escape_decode(text.encode("latin-1"))[0]


def split_args(text):
    args, depth, quoted, start, i = [], 0, False, 0, 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\":
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c in "[{(":
            depth += 1
        elif c in "]})":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    args.append(text[start:].strip())
    return args


def path_arg(arg):
    if not arg.startswith('"'):
        return None
    return unquote(arg[1:-1]).decode("utf-8", "surrogateescape")


def calls_of(lines):
    """(pid, name, args text, result, line) for each completed call, in completion order."""
    pending = {}
    for line in lines:
        m = re.match(r"^(\d+) +(.*)$", line, re.S)
        if not m:
            continue
        pid, rest = m.group(1), m.group(2)
        if rest.endswith("<unfinished ...>"):
            pending[pid] = rest[: -len("<unfinished ...>")].rstrip()
            continue
        r = re.match(r"^<\.\.\. \w+ resumed>(.*)$", rest, re.S)
        if r:
            rest = pending.pop(pid, "") + r.group(1)
            line = f"{pid} {rest}"
        c = CALL.match(f"{pid} {rest}")
        if c and c.group(4) != "?":
            yield c.group(1), c.group(2), c.group(3), int(c.group(4)), line.strip()


class Op:
    """A change to the folder, or a sync, or a save's report of success."""

    def __init__(self, kind, line, **fields):
        self.kind, self.lines = kind, [line]
        self.__dict__.update(fields)

    def show(self):
        text = self.lines[0] if len(self.lines) == 1 else \
            f"{self.lines[0]}  (and {len(self.lines) - 1} more writes after it)"
        return text if len(text) <= 160 else text[:150] + " ..." + text[-8:]


def read_ops(lines, folder, initial):
    """The recording as operations on the folder's files, which are named by inode keys."""
    names = dict(initial)  # path -> inode key, as the save goes on
    sizes = {}
    tables = {}  # pid -> fd -> open file description
    ops, count, met = [], 0, False
    fresh = itertools.count(1)

    def inside(p):
        return p is not None and (p == folder or p.startswith(folder + "/"))

    for pid, name, args_text, result, line in calls_of(lines):
        count += 1
        fds = tables.setdefault(pid, {})
        if name == "flock" and result < 0 and ("EWOULDBLOCK" in line or "EAGAIN" in line):
            met = True
        if result < 0:
            continue
        if name in ("write", "pwrite64"):
            w = WRITE.match(args_text)
            if not w:
                raise Failure(f"cannot read: {line[:200]}")
            fd, data = int(w.group(1)), unquote(w.group(2))
            if w.group(3):
                raise Failure(f"a write's bytes were cut short in the recording: {line[:200]}")
            data = data[:result]
            d = fds.get(fd)
            if d is None:
                text = data.decode("latin-1")
                if text.startswith("saved "):
                    ops.append(Op("mark", line, pid=pid, version=text.split()[1]))
                continue
            if d["ino"] == "folder":
                raise Failure(f"a write to the folder: {line[:200]}")
            offset = int(w.group(5)) if name == "pwrite64" else \
                (sizes.get(d["ino"], 0) if d["append"] else d["offset"])
            if name == "write":
                d["offset"] = offset + len(data)
            last = ops[-1] if ops else None
            # Writes that follow one another into one file are one change in blocks.
            if last is not None and last.kind == "write" and last.ino == d["ino"] and \
                    last.offset + len(last.data) == offset:
                last.data += data
                last.lines.append(line)
            else:
                ops.append(Op("write", line, ino=d["ino"], offset=offset, data=data))
            sizes[d["ino"]] = max(sizes.get(d["ino"], 0), offset + len(data))
            continue
        args = split_args(args_text)
        if name in ("openat", "open", "creat"):
            p = path_arg(args[1] if name == "openat" else args[0])
            if name == "openat" and not p.startswith("/") and inside(os.path.join(folder, p)):
                raise Failure(f"a path relative to a folder descriptor: {line}")
            if not inside(p):
                continue
            flags = args[2] if name == "openat" else (args[1] if name == "open" else "O_CREAT|O_TRUNC")
            if p == folder:
                fds[result] = {"ino": "folder", "offset": 0, "append": False}
                continue
            if p not in names:
                if "O_CREAT" not in flags:
                    raise Failure(f"opened a file the recording never saw made: {line}")
                names[p] = f"new{next(fresh)}"
                sizes[names[p]] = 0
                ops.append(Op("creat", line, path=p, ino=names[p]))
            elif "O_TRUNC" in flags:
                ops.append(Op("truncate", line, ino=names[p], size=0))
                sizes[names[p]] = 0
            fds[result] = {"ino": names[p], "offset": 0, "append": "O_APPEND" in flags}
        elif name in ("close",):
            fds.pop(int(args[0]), None)
        elif name in ("dup", "dup2", "dup3") or (name == "fcntl" and "F_DUPFD" in args[1]):
            d = fds.get(int(args[0]))
            if d is not None:
                fds[result] = d
        elif name in ("ftruncate", "fallocate"):
            d = fds.get(int(args[0]))
            if d is not None:
                if name == "fallocate":
                    raise Failure(f"fallocate is not modelled: {line}")
                ops.append(Op("truncate", line, ino=d["ino"], size=int(args[1])))
                sizes[d["ino"]] = int(args[1])
        elif name in ("fsync", "fdatasync"):
            d = fds.get(int(args[0]))
            if d is not None:
                ops.append(Op("sync", line, ino=d["ino"]))
        elif name in ("sync", "syncfs"):
            ops.append(Op("sync", line, ino="*"))
        elif name in ("rename", "renameat", "renameat2"):
            old, new = (path_arg(args[0]), path_arg(args[1])) if name == "rename" else \
                (path_arg(args[1]), path_arg(args[3]))
            if inside(old) or inside(new):
                if not (inside(old) and inside(new)):
                    raise Failure(f"a rename into or out of the folder: {line}")
                ops.append(Op("rename", line, path=old, to=new))
                names[new] = names.pop(old)
        elif name in ("unlink", "unlinkat"):
            p = path_arg(args[0] if name == "unlink" else args[1])
            if inside(p):
                ops.append(Op("unlink", line, path=p))
                names.pop(p, None)
        elif name in ("truncate", "link", "linkat", "symlink", "symlinkat", "writev", "pwritev",
                      "pwritev2", "sync_file_range"):
            if any(inside(path_arg(a)) for a in args) or any(
                    a.isdigit() and int(a) in fds for a in args[:1]):
                raise Failure(f"a call the model does not know: {line}")
    return ops, count, met


# ---- Crash states ----

def covering_syncs(ops):
    """For each change, the index of the first sync that makes it durable (or None)."""
    cover = [None] * len(ops)
    for j, op in enumerate(ops):
        if op.kind not in ("creat", "write", "truncate", "rename", "unlink"):
            continue
        for b in range(j + 1, len(ops)):
            s = ops[b]
            if s.kind != "sync":
                continue
            entry = op.kind in ("creat", "rename", "unlink")
            if s.ino == "*" or (entry and s.ino == "folder") or (not entry and s.ino == op.ino):
                cover[j] = b
                break
    return cover


def partial_forms(op):
    """The ways write op may land in part: (blocks landed, size updated); None: all blocks."""
    first, end = op.offset // BLOCK, (op.offset + len(op.data) - 1) // BLOCK
    blocks = list(range(first, end + 1)) if op.data else []
    m = len(blocks)
    forms = {("size without data", (), True), ("data without the new size", None, False)}
    if m >= 2:
        half = m // 2
        for label, chosen in (("the first half of its blocks", blocks[:half]),
                              ("the second half of its blocks", blocks[half:]),
                              ("all its blocks but the last", blocks[:-1]),
                              ("only its last block", blocks[-1:]),
                              ("all its blocks but the first", blocks[1:])):
            forms.add((label, tuple(chosen), True))
    return sorted(forms, key=lambda f: f[0])


def subsets(free):
    if len(free) <= MAX_FREE:
        for n in range(len(free) + 1):
            yield from itertools.combinations(free, n)
        return
    yield ()
    yield tuple(free)
    for j in free:
        yield (j,)
        yield tuple(x for x in free if x != j)


def states(ops):
    """(crash point, the changes that landed, the one landed in part with its form, or None)."""
    cover = covering_syncs(ops)
    changes = [j for j, op in enumerate(ops) if op.kind in ("creat", "write", "truncate", "rename",
                                                             "unlink")]
    for k in range(len(ops) + 1):
        forced = [j for j in changes if j < k and cover[j] is not None and cover[j] < k]
        free = [j for j in changes if j < k and not (cover[j] is not None and cover[j] < k)]
        for chosen in subsets(free):
            landed = frozenset(forced) | frozenset(chosen)
            yield k, landed, None
            for j in chosen:
                if ops[j].kind == "write":
                    for form in partial_forms(ops[j]):
                        yield k, landed, (j, form)


class Impossible(Exception):
    pass


def apply(ops, initial, contents, landed, part, settings):
    """The settings file in that state: (its inode key and what changed it) and its bytes."""
    names = dict(initial)
    history = {}
    for j in sorted(landed):
        op = ops[j]
        if op.kind == "creat":
            if op.path in names:
                raise Impossible
            names[op.path] = op.ino
        elif op.kind == "rename":
            if op.path not in names:
                raise Impossible
            names[op.to] = names.pop(op.path)
        elif op.kind == "unlink":
            if op.path not in names:
                raise Impossible
            del names[op.path]
        else:
            history.setdefault(op.ino, []).append((j, part[1][0] if part and part[0] == j else None))
    ino = names.get(settings)
    if ino is None:
        return None, lambda: None
    key = (ino, tuple(history.get(ino, ())))

    def build():
        data = bytearray(contents.get(ino, b""))
        for j, form in key[1]:
            op = ops[j]
            if op.kind == "truncate":
                data = data[: op.size] + bytearray(max(0, op.size - len(data)))
                continue
            blocks, grows = None, True
            if form is not None:
                blocks, grows = next((f[1], f[2]) for f in partial_forms(op) if f[0] == form)
            end = op.offset + len(op.data)
            if grows and end > len(data):
                data.extend(bytearray(end - len(data)))
            if blocks is None:
                stop = min(end, len(data))
                if stop > op.offset:
                    data[op.offset:stop] = op.data[: stop - op.offset]
            else:
                for b in blocks:
                    lo, hi = max(b * BLOCK, op.offset), min((b + 1) * BLOCK, end, len(data))
                    if hi > lo:
                        data[lo:hi] = op.data[lo - op.offset: hi - op.offset]
        return bytes(data)

    return key, build


def allowed(ops, k, path):
    """The lists the settings file may hold after a power cut at k."""
    done = [op.version for op in ops[:k] if op.kind == "mark"]
    if not done:
        return {path.former or "none"} | set(path.saves)
    reported = {op.version for op in ops[:k] if op.kind == "mark"}
    return {done[-1]} | (set(path.saves) - reported)


def describe(ops, k, landed, part, found, want):
    out = [f"  a power cut after step {k} of {len(ops)}: the settings file holds {found}; "
           f"expected {' or '.join(sorted(want))}"]
    for j, op in enumerate(ops[:k]):
        if op.kind in ("sync", "mark"):
            tag = "         "
        elif j not in landed:
            tag = "LOST     "
        elif part and part[0] == j:
            tag = "IN PART  "
        else:
            tag = "landed   "
        out.append(f"    {tag}[{j + 1}] {op.show()}")
        if part and part[0] == j:
            out.append(f"              landed: {part[1][0]}")
    return "\n".join(out)


# ---- One path ----

def check_path(helper, path, scratch, quiet):
    folder = os.path.join(scratch, "save")
    prepare(helper, folder, path)
    initial, contents = {}, {}
    for entry in os.listdir(folder):
        p = os.path.join(folder, entry)
        initial[p] = "former:" + entry
        with open(p, "rb") as f:
            contents["former:" + entry] = f.read()
    met = True
    for attempt in range(20):
        lines = record(helper, folder, path, os.path.join(scratch, "trace"))
        ops, count, met = read_ops(lines, folder, initial)
        if len(path.saves) == 1 or met:
            break
        shutil.rmtree(folder)
        prepare(helper, folder, path)
    if len(path.saves) > 1 and not met:
        raise Failure("the two saves never met in 20 tries")

    settings = os.path.join(folder, SETTINGS)
    loaded = os.path.join(scratch, "loaded")
    os.makedirs(loaded)
    versions = sorted(set(path.saves) | ({path.former} if path.former else set()))
    checker = subprocess.Popen([helper, "check", *versions], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True, encoding="latin-1")
    verdicts = {}

    def verdict(key, build):
        if key not in verdicts:
            data = build()
            if data is None:
                verdicts[key] = "none"
            else:
                file = os.path.join(loaded, f"{len(verdicts)}", SETTINGS)
                os.makedirs(os.path.dirname(file))
                with open(file, "wb") as f:
                    f.write(data)
                checker.stdin.write(file + "\n")
                checker.stdin.flush()
                verdicts[key] = checker.stdout.readline().strip()
                shutil.rmtree(os.path.dirname(file))
        return verdicts[key]

    built, failed, shown = 0, 0, 0
    for k, landed, part in states(ops):
        try:
            key, build = apply(ops, initial, contents, landed, part, settings)
        except Impossible:
            continue
        built += 1
        found = verdict(key, build)
        want = allowed(ops, k, path)
        if found not in want:
            failed += 1
            if shown < 3 and not path.measured:
                shown += 1
                print(f"FAILED {path.name}:\n" + describe(ops, k, landed, part, found, want))
    checker.stdin.close()
    checker.wait()
    changes = sum(1 for op in ops if op.kind not in ("mark",))
    writes = sum(len(op.lines) for op in ops if op.kind == "write")
    print(f"{path.name}: {count} calls recorded, {changes} that change or sync the folder "
          f"({writes} writes in {sum(1 for op in ops if op.kind == 'write')} runs); "
          f"{built} crash states built, {len(verdicts)} distinct settings files loaded; "
          + (f"{failed} hold neither version (measured, not required)" if path.measured else
             f"{failed} failed" + (f" ({failed - shown} more not shown)" if failed > shown else "")))
    if not quiet:
        for j, op in enumerate(ops):
            target = getattr(op, "ino", "")
            print(f"    [{j + 1}] {op.kind:8} {target:16} {op.show()}")
    return built, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--helper", required=True)
    parser.add_argument("--only", nargs="*", help="the paths to check, by their names' start")
    parser.add_argument("--quiet", action="store_true", help="no list of each path's calls")
    options = parser.parse_args()
    if shutil.which("strace") is None:
        print("strace is missing (Debian package strace; ./dev installs it)")
        return 2
    status, start = 0, time.monotonic()
    for path in PATHS:
        if options.only and not any(path.name.startswith(o) for o in options.only):
            continue
        scratch = tempfile.mkdtemp(prefix="korvel-crash-")
        os.chmod(scratch, 0o755)
        try:
            _, failed = check_path(options.helper, path, scratch, options.quiet)
            status = max(status, 1 if failed and not path.measured else 0)
        except Failure as e:
            print(f"{path.name}: could not be checked: {e}")
            status = 2
        finally:
            for root, dirs, _ in os.walk(scratch):
                for d in dirs:
                    os.chmod(os.path.join(root, d), stat.S_IRWXU)
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"{time.monotonic() - start:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
