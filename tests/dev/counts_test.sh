#!/usr/bin/env bash
# `./dev test` reports how many tests passed and failed when a step fails as
# well as when all pass, and a failure still ends it with a non-zero status.
# Runs dev's own counting functions with ctest stood in for by canned output.
set -uo pipefail
DEV="$1"
functions="$(sed -n '/^say()/p; /^PASSED=0/,/^}/p; /^report_counts()/,/^}/p' "$DEV")"

# run SCRIPT: the output and exit status of a `set -e` shell with dev's
# functions and SCRIPT, as cmd_test runs its steps.
run() {
    bash -c "set -euo pipefail; $functions
trap report_counts EXIT
$1" 2>&1
}

problems=0
check() {  # check NAME EXPECTED_STATUS EXPECTED_LINE SCRIPT
    local out status
    out="$(run "$4")"
    status=$?
    if [ "$status" -ne "$2" ] || ! grep -qxF "$3" <<<"$out"; then
        echo "FAIL $1: status $status, output:"
        echo "$out"
        problems=$((problems + 1))
    fi
}

passing='ctest() { echo "100% tests passed, 0 tests failed out of 5"; }'
failing='ctest() { echo "60% tests passed, 2 tests failed out of 5"; return 8; }'
check "all pass" 0 "tests: 10 passed, 0 failed" "$passing; run_ctest; run_ctest"
check "ctest fails" 8 "tests: 8 passed, 2 failed" "$passing; run_ctest; $failing; run_ctest; echo never"
check "later step fails" 3 "tests: 5 passed, 0 failed" "$passing; run_ctest; false() { return 3; }; false"
exit "$problems"
