#!/usr/bin/env bash
# The shared library's ABI, as libabigail sees it, against a release's.
#   tests/abi/abi.sh dump LIBRARY SOURCES OUT.abi
#       LIBRARY's ABI (built with debug info from the tree SOURCES) into OUT.abi
#   tests/abi/abi.sh check LIBRARY SOURCES BASELINE.abi
#       compares LIBRARY with BASELINE.abi and prints abidiff's report. Fails
#       on any change a program built against the baseline could meet (a
#       function or variable gone, a type that changed, a virtual function
#       moved in its table); functions and variables only added are reported
#       and pass.
set -euo pipefail

die() { echo "abi.sh: $*" >&2; exit 1; }

# Only the types the installed headers declare are kept, and no path of the
# machine that built it.
dump() {  # dump LIBRARY SOURCES OUT
    # Without debug information abidw sees symbols only, no types.
    local sections
    sections="$(readelf -S "$1")" || die "readelf could not read $1"
    grep -q '\.debug_info' <<<"$sections" ||
        die "$1 has no debug information to read its types from: build it with -g (as the library-package preset does)"
    abidw --exported-interfaces-only --no-corpus-path --no-comp-dir-path --short-locs --drop-private-types \
        --headers-dir "$2/platform/include" --headers-dir "$2/settings/include" \
        --out-file "$3" "$1" || die "abidw could not read $1"
}

check() {  # check LIBRARY SOURCES BASELINE
    local library="$1" sources="$2" baseline="$3" scratch status=0
    [ -f "$baseline" ] || die "no baseline $baseline"
    scratch="$(mktemp -d)"
    # shellcheck disable=SC2064  # the folder is named now; the trap runs after check returns
    trap "rm -rf '$scratch'" EXIT
    dump "$library" "$sources" "$scratch/current.abi"
    local report
    report="$(abidiff "$baseline" "$scratch/current.abi")" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "ABI: the same as $(basename "$baseline")'s"
        return 0
    fi
    printf '%s\n' "$report"
    (( status & 1 )) && die "abidiff could not compare (status $status)"
    # A change with only additions left over when the additions are set
    # aside is a compatible one.
    local without=0
    abidiff --no-added-syms "$baseline" "$scratch/current.abi" \
        >/dev/null || without=$?
    if [ "$without" -eq 0 ]; then
        echo "ABI: compatible with $(basename "$baseline"): additions only (above)"
        return 0
    fi
    echo "ABI: INCOMPATIBLE with $(basename "$baseline") (abidiff status $status): a program built against it may fail against this library" >&2
    return 1
}

case "${1:-}" in
    dump) [ $# -eq 4 ] || die "usage: abi.sh dump LIBRARY SOURCES OUT.abi"; dump "$2" "$3" "$4" ;;
    check) [ $# -eq 4 ] || die "usage: abi.sh check LIBRARY SOURCES BASELINE.abi"; check "$2" "$3" "$4" ;;
    *) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
