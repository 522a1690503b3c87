#!/usr/bin/env bash
# The test commands of `./dev` report how many tests passed and failed when a
# step fails as well as when all pass, and a failure still ends them with a
# non-zero status. `./dev check` runs as a user runs it, with stand-ins on
# PATH for the tools it calls (dpkg-query, cmake, ctest, clang-format); the
# ctest stand-in writes a JUnit report as CTest does. Then the totals of
# several reports, with tests that failed, could not start or skipped themselves.
set -uo pipefail
DEV="$1"
ROOT="$(cd "$(dirname "$DEV")" && pwd)"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

# report STATUS...: a JUnit report as `ctest --output-junit` writes it, one
# test case of each status; "skip" is a test that skipped itself,
# "missing" one whose executable could not be found.
report() {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuite name=\"Korvel\" tests=\"$#\">"
    local n=0 status
    for status in "$@"; do
        n=$((n + 1))
        case "$status" in
            run) echo "<testcase name=\"t$n\" status=\"run\"><system-out/></testcase>" ;;
            fail) echo "<testcase name=\"t$n\" status=\"fail\"><failure message=\"\"/></testcase>" ;;
            missing) echo "<testcase name=\"t$n\" status=\"notrun\"><skipped message=\"Unable to find executable\"/></testcase>" ;;
            skip) echo "<testcase name=\"t$n\" status=\"notrun\"><skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/></testcase>" ;;
            disabled) echo "<testcase name=\"t$n\" status=\"disabled\"><system-out>Disabled</system-out></testcase>" ;;
        esac
    done
    echo "</testsuite>"
}

# The stand-ins. CTEST_REPORT and CTEST_STATUS say what ctest reports and
# returns; FORMAT_STATUS what clang-format returns.
STUBS="$SCRATCH/bin"
mkdir -p "$STUBS"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$STUBS/$1" && chmod +x "$STUBS/$1"; }
stub dpkg-query 'echo "install ok installed"'
stub cmake 'exit 0'
stub clang-format 'exit "${FORMAT_STATUS:-0}"'
stub ctest 'while [ $# -gt 0 ]; do
    if [ "$1" = --output-junit ]; then cp "$CTEST_REPORT" "$2"; fi
    shift
done
exit "${CTEST_STATUS:-0}"'
# The same python3 as outside, whatever PATH holds.
stub python3 "exec $(command -v python3) \"\$@\""

problems=0
expect() {  # expect NAME EXPECTED_STATUS EXPECTED_LAST_LINE STATUS OUTPUT
    if [ "$4" -ne "$2" ] || [ "$(tail -n1 <<<"$5")" != "$3" ]; then
        echo "FAIL $1: status $4 (expected $2), output:"
        echo "$5"
        problems=$((problems + 1))
    fi
}

check() {  # check NAME EXPECTED_STATUS EXPECTED_LAST_LINE [VAR=VALUE...]
    local name="$1" status="$2" line="$3" out got
    shift 3
    out="$(env -u KORVEL_WINE_SESSION PATH="$STUBS:/usr/bin:/bin" "$@" "$DEV" check 2>&1)"
    got=$?
    expect "$name" "$status" "$line" "$got" "$out"
}

report run run run >"$SCRATCH/pass.xml"
report run fail run missing run >"$SCRATCH/fail.xml"
check "all pass" 0 "tests: 3 passed, 0 failed" CTEST_REPORT="$SCRATCH/pass.xml"
check "ctest fails" 8 "tests: 3 passed, 2 failed" CTEST_REPORT="$SCRATCH/fail.xml" CTEST_STATUS=8
check "a later step fails" 1 "tests: 3 passed, 0 failed" CTEST_REPORT="$SCRATCH/pass.xml" FORMAT_STATUS=1
check "ctest cannot start" 127 "tests: 0 passed, 0 failed" CTEST_REPORT="$SCRATCH/none.xml" CTEST_STATUS=127

# Several runs add up; a test that skipped itself or is disabled is neither.
mkdir "$SCRATCH/runs"
report run run fail skip >"$SCRATCH/runs/1.xml"
report run missing disabled run >"$SCRATCH/runs/2.xml"
out="$(python3 "$ROOT/tools/ctest_counts.py" "$SCRATCH/runs" 2>&1)"
expect "several reports" 0 "tests: 4 passed, 2 failed" $? "$out"
grep -qxF "tests skipped: 2" <<<"$out" || { echo "FAIL skipped not reported: $out"; problems=$((problems + 1)); }
# A report cut short counts as a failure, and says so.
head -c 100 "$SCRATCH/runs/2.xml" >"$SCRATCH/runs/2.xml.part" && mv "$SCRATCH/runs/2.xml.part" "$SCRATCH/runs/2.xml"
out="$(python3 "$ROOT/tools/ctest_counts.py" "$SCRATCH/runs" 2>&1)"
expect "a report cut short" 0 "tests: 2 passed, 2 failed" $? "$out"
grep -q "2.xml cannot be read" <<<"$out" || { echo "FAIL cut report not named: $out"; problems=$((problems + 1)); }
exit "$problems"
