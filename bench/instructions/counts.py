"""Instruction counts: the speed check that does not depend on the machine's load.

Counts, with Valgrind's Callgrind, the instructions of the settings library's steps
(korvel_instruction_steps, each step between Callgrind's markers) and of the program's start-up
up to its first map (build/korvel on a private Xvfb, counted from exec until its first show has
returned: the window is asked for, with the settings read and every widget built), and compares
them with the baseline beside the bench (bench/instructions.baseline).

  counts.py check BUILD BASELINE   fails (status 1) when a step takes more than its threshold over
                                   its baseline, with the step's largest changes by function;
                                   reports a drop of as much, so that the baseline
                                   gets refreshed, without failing
  counts.py write BUILD BASELINE   counts and rewrites the baseline
  counts.py spread BUILD RUNS      counts RUNS times and shows each step's spread

BUILD is the Linux build folder (build/). Every run has the same environment: a fixed set of
variables, no address-space randomisation (setarch -R), a fresh home folder, Qt's hash seed fixed,
one font (fontconfig told of no other), a private Xvfb of a fixed size with no window manager. The profiles of the last run stay in BUILD/instructions/ for
callgrind_annotate."""
import concurrent.futures
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A step may take this much more than its baseline (per cent). Measured spread, run to run, on a
# loaded machine: none for the library's steps, up to 0.26 % for the start-up, whose threads meet
# the X server's answers at different moments (docs/performance.md, "Instruction counts").
THRESHOLD = 1.0
STARTUP_THRESHOLD = 2.0
# How many functions of each step the baseline keeps, largest first, for the diff on a change.
KEPT_FUNCTIONS = 40
STARTUP = "start-up to first map"


def threshold(step):
    return STARTUP_THRESHOLD if step == STARTUP else THRESHOLD

WAIT = 300.0


def fixed_environment(home, extra=()):
    env = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TZ": "UTC"}
    env.update(extra)
    return env


def callgrind(out, *args):
    return ["setarch", "-R", "valgrind", "--tool=callgrind", "--quiet",
            f"--callgrind-out-file={out}", *args]


class Profile:
    """One Callgrind dump: its total and each function's own instructions."""

    def __init__(self, path):
        self.path = path
        self.name = ""
        self.total = 0
        self.functions = {}
        names = {"ob": {}, "fn": {}}
        ob = fn = ""
        after_call = False
        summary = None
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                head = line[0]
                if head.isdigit() or head in "+-*":
                    parts = line.split()
                    cost = int(parts[1]) if len(parts) > 1 else 0
                    if not after_call:
                        self.functions[fn] = self.functions.get(fn, 0) + cost
                    after_call = False
                    continue
                key, _, value = line.partition("=")
                if key in ("ob", "fn", "cob", "cfn"):
                    table = names[key[-2:]]
                    m = re.match(r"\((\d+)\)(?: (.*))?$", value)
                    if m:
                        if m.group(2) is not None:
                            table[m.group(1)] = m.group(2)
                        value = table.get(m.group(1), value)
                    if key == "ob":
                        ob = os.path.basename(value)
                    elif key == "fn":
                        fn = function_key(value, ob)
                elif key == "calls":
                    after_call = True
                elif line.startswith("desc: Trigger: Client Request: "):
                    self.name = line[len("desc: Trigger: Client Request: "):]
                elif line.startswith("summary:"):
                    summary = int(line.split()[1])
        self.total = summary if summary is not None else sum(self.functions.values())


STD_STRING = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"
STD_STRING_VIEW = "std::basic_string_view<char, std::char_traits<char> >"


def function_key(name, ob):
    # A function without a symbol is known by its address alone, which moves with any change to
    # its library: those of one library count as one.
    if re.fullmatch(r"0x[0-9a-f]+", name):
        name = "(no symbol)"
    name = name.replace(STD_STRING, "std::string").replace(STD_STRING_VIEW, "std::string_view")
    return f"{name} [{ob}]" if ob else name


def run_steps(build, out_dir):
    """The library's steps; their profiles by step name, in the order they ran."""
    binary = os.path.join(build, "bench", "instructions", "korvel_instruction_steps")
    if not os.access(binary, os.X_OK):
        raise SystemExit(f"instruction counts: {binary} is missing (is valgrind installed?)")
    out = os.path.join(out_dir, "steps.callgrind")
    with tempfile.TemporaryDirectory() as home:
        run = subprocess.run(callgrind(out, "--collect-atstart=no", binary),
                             env=fixed_environment(home), cwd=home, capture_output=True,
                             text=True, timeout=WAIT)
    if run.returncode != 0:
        raise SystemExit(f"instruction counts: the library's steps failed:\n{run.stderr}")
    profiles = {}
    for path in sorted(glob.glob(out + ".*"), key=lambda p: int(p.rsplit(".", 1)[1])):
        p = Profile(path)
        if p.name:
            profiles[p.name] = p
    if not profiles:
        raise SystemExit("instruction counts: the library's steps wrote no counts")
    return profiles


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        end(xvfb)
        raise SystemExit("instruction counts: Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def end(proc, grace=10.0):
    if proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=grace)


# The one font the program's texts ask for (IPA Gothic stands for MS PGothic and MS Gothic): the
# machine's other fonts, which differ with what else is installed, stay out of the count.
FONTS = "/usr/share/fonts/opentype/ipafont-gothic"
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


def private_fonts(home):
    """A fontconfig file that knows only FONTS, its cache made before the count."""
    if not os.path.isdir(FONTS):
        raise SystemExit(f"instruction counts: {FONTS} is missing (fonts-ipafont-gothic)")
    conf = os.path.join(home, "fonts.conf")
    with open(conf, "w") as f:
        f.write(FONTS_CONF.format(fonts=FONTS, cache=os.path.join(home, "fontconfig")))
    subprocess.run(["fc-cache"], env=fixed_environment(home, {"FONTCONFIG_FILE": conf}),
                   check=True, capture_output=True, timeout=WAIT)
    return conf


def run_startup(build, out_dir):
    """The program from exec until its first show returns, on a private Xvfb; the main thread's
    profile (the program's other threads wait on the X server and the window manager)."""
    korvel = os.path.join(build, "korvel")
    steps = os.path.join(build, "bench", "instructions", "korvel_instruction_steps")
    out = os.path.join(out_dir, "startup.callgrind")
    for old in glob.glob(out + "*"):
        os.remove(old)
    with tempfile.TemporaryDirectory() as home:
        # A copy of the program in a folder of its own, its settings file (the one the start-up
        # bench uses) beside it, so that it reads what a user's would and writes nowhere else.
        app = os.path.join(home, "app")
        os.makedirs(app)
        shutil.copy2(korvel, os.path.join(app, "korvel"))
        subprocess.run([steps, "--program-file", os.path.join(app, "korvel.ini")], check=True)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        fonts = private_fonts(home)
        xvfb, display = start_xvfb()
        try:
            env = fixed_environment(home, {"DISPLAY": display, "XDG_RUNTIME_DIR": runtime,
                                           "FONTCONFIG_FILE": fonts, "QT_HASH_SEED": "0"})
            with open(os.path.join(out_dir, "startup.log"), "w") as log:
                program = subprocess.Popen(
                    callgrind(out, "--separate-threads=yes",
                              "--dump-after=TFormWindow::ShowFirstTime*",
                              os.path.join(app, "korvel")),
                    env=env, cwd=home, stdout=log, stderr=subprocess.STDOUT)
            first = out + ".1-01"
            deadline = time.monotonic() + WAIT
            while not os.path.exists(first):
                if program.poll() is not None or time.monotonic() > deadline:
                    end(program)
                    raise SystemExit("instruction counts: the program did not map its window "
                                     f"under valgrind (see {out_dir}/startup.log)")
                time.sleep(0.2)
            # Closed as a session's end closes it; the dump is whole once the process has gone.
            end(program, grace=120)
        finally:
            end(xvfb)
    profile = Profile(first)
    profile.name = STARTUP
    return {STARTUP: profile}


def count(build):
    out_dir = os.path.join(build, "instructions")
    os.makedirs(out_dir, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        steps = pool.submit(run_steps, build, out_dir)
        startup = pool.submit(run_startup, build, out_dir)
        profiles = steps.result()
        profiles.update(startup.result())
    return profiles


# ---- The baseline: a table of counts, then each step's largest functions ----

HEADER = """\
# Instructions each step takes, counted by Valgrind's Callgrind (bench/instructions/counts.py):
# the settings library's steps (bench/instructions/InstructionSteps.cpp) and the program's
# start-up to its first map. ./dev test fails when a library step takes more than {threshold} %
# over its count here, or the start-up more than {startup} %, and reports a drop of as much;
# ./dev bench --baseline rewrites this file (say why in the commit). Below the table, each step's
# largest functions by their own instructions.
"""


def write_baseline(path, profiles):
    width = max(len(n) for n in profiles)
    lines = [HEADER.format(threshold=THRESHOLD, startup=STARTUP_THRESHOLD), f"{'step':<{width}}  {'instructions':>14}"]
    for name, p in profiles.items():
        lines.append(f"{name:<{width}}  {p.total:>14,}")
    for name, p in profiles.items():
        lines.append("")
        lines.append(f"## {name}")
        top = sorted(p.functions.items(), key=lambda kv: (-kv[1], kv[0]))[:KEPT_FUNCTIONS]
        for fn, cost in top:
            lines.append(f"{cost:>14,}  {fn}")
        rest = p.total - sum(c for _, c in top)
        lines.append(f"{rest:>14,}  (every other function)")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def read_baseline(path):
    """Each step's count and its functions' counts, in the file's order."""
    totals, functions = {}, {}
    section = None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") and not line.startswith("## "):
                continue
            if line.startswith("## "):
                section = line[3:]
                functions[section] = {}
            elif section is None:
                m = re.match(r"(.*\S)\s+([\d,]+)$", line)
                if m and m.group(1) != "step":
                    totals[m.group(1)] = int(m.group(2).replace(",", ""))
            else:
                m = re.match(r"\s*(-?[\d,]+)  (.*)$", line)
                if m:
                    functions[section][m.group(2)] = int(m.group(1).replace(",", ""))
    return totals, functions


def percent(old, new):
    return (new - old) * 100.0 / old if old else float("inf")


def function_diff(old_functions, profile, rows=15):
    """The functions whose own instructions changed most, against the baseline's list (a function
    the baseline did not keep stands against nothing)."""
    names = set(old_functions) | set(profile.functions)
    names.discard("(every other function)")
    changes = []
    for fn in names:
        old = old_functions.get(fn)
        new = profile.functions.get(fn, 0)
        if old is None and new == 0:
            continue
        delta = new - (old or 0)
        if delta:
            changes.append((abs(delta), fn, old, new, delta))
    changes.sort(key=lambda c: (-c[0], c[1]))
    out = [f"    {'baseline':>14}  {'now':>14}  {'change':>14}  function (own instructions)"]
    for _, fn, old, new, delta in changes[:rows]:
        old_text = f"{old:,}" if old is not None else "-"
        out.append(f"    {old_text:>14}  {new:>14,}  {delta:>+14,}  {fn}")
    if not changes:
        out.append("    (no function of the baseline's list changed)")
    return "\n".join(out)


def compare(totals, functions, profiles):
    """The report of profiles against a baseline's totals and functions, and the status: 1 when
    a step rose more than its threshold or the steps differ from the baseline's, else 0."""
    out = []
    failed = rose = False
    width = max(len(n) for n in list(profiles) + list(totals))
    out.append(f"{'step':<{width}}  {'baseline':>14}  {'now':>14}  change")
    for name in totals:
        if name not in profiles:
            out.append(f"{name:<{width}}  {totals[name]:>14,}  {'(not counted)':>14}")
            failed = True
    for name, p in profiles.items():
        old = totals.get(name)
        if old is None:
            out.append(f"{name:<{width}}  {'-':>14}  {p.total:>14,}  (not in the baseline)")
            failed = True
            continue
        change = percent(old, p.total)
        verdict = ""
        if change > threshold(name):
            verdict = f"  ROSE over the {threshold(name)} % allowed"
            failed = rose = True
        elif change < -threshold(name):
            verdict = "  fell: refresh the baseline (./dev bench --baseline)"
        out.append(f"{name:<{width}}  {old:>14,}  {p.total:>14,}  {change:+.2f} %{verdict}")
    for name, p in profiles.items():
        old = totals.get(name)
        if old is not None and abs(percent(old, p.total)) > threshold(name):
            out.append(f"\n{name}: {old:,} -> {p.total:,} instructions "
                       f"({percent(old, p.total):+.2f} %)")
            out.append(function_diff(functions.get(name, {}), p))
    if rose:
        out.append("\nA step rose over the threshold. If the rise is meant, ./dev bench --baseline "
                   "rewrites the baseline, and the commit says why.")
    elif failed:
        out.append("\nThe steps counted and the baseline's differ: ./dev bench --baseline "
                   "rewrites it.")
    return "\n".join(out), 1 if failed else 0


def check(build, baseline):
    totals, functions = read_baseline(baseline)
    report, status = compare(totals, functions, count(build))
    print(report)
    print(f"\nProfiles: {os.path.join(build, 'instructions')} "
          "(callgrind_annotate --inclusive=yes FILE)")
    return status


def spread(build, runs):
    seen = {}
    for _ in range(runs):
        for name, p in count(build).items():
            seen.setdefault(name, []).append(p.total)
    width = max(len(n) for n in seen)
    print(f"{'step':<{width}}  {'min':>14}  {'max':>14}  spread")
    for name, totals in seen.items():
        low, high = min(totals), max(totals)
        print(f"{name:<{width}}  {low:>14,}  {high:>14,}  {percent(low, high):.4f} %")


def main(argv):
    if len(argv) != 4 or argv[1] not in ("check", "write", "spread"):
        print(__doc__, file=sys.stderr)
        return 2
    command, build = argv[1], os.path.abspath(argv[2])
    if command == "check":
        return check(build, argv[3])
    if command == "write":
        profiles = count(build)
        write_baseline(argv[3], profiles)
        for name, p in profiles.items():
            print(f"{name}: {p.total:,}")
        return 0
    spread(build, int(argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
