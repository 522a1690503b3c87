#!/usr/bin/env bash
# Makes Korvel's release packages and checks each one as its user would.
#   release.sh library BUILD OUT   the Debian package libkorvel-settings-dev:
#                                  lintian, then a consumer built against it
#                                  through find_package and pkg-config
#   release.sh program BUILD OUT   the portable folder's .tar.gz: unpacked,
#                                  registered, started from its menu entry
#   release.sh source BUILD OUT    the source tarball: the library builds from it
#   release.sh archive BUILD OUT   the portable folder's .tar.gz alone, unchecked
#   release.sh windows BUILD OUT   the Windows zip and installer from the Windows build,
#                                  each run under wine
#   release.sh msi FOLDER VERSION OUT  the per-user installer Korvel-VERSION-x64.msi of
#                                  FOLDER's Korvel.exe, README.txt, LICENSE.txt and
#                                  guide.html, with FOLDER's Korvel.ico as its icon
# BUILD is a build directory configured for packaging (see ./dev package);
# OUT receives the package. Run from the source tree's root.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

say() { printf '\033[1m==> %s\033[0m\n' "$*"; }
die() { echo "release.sh: $*" >&2; exit 1; }

version() {
    sed -n 's/^project(Korvel VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}

# cpack GENERATOR BUILD OUT: one package into OUT, its path on stdout.
cpack_into() {
    local scratch
    scratch="$(mktemp -d)"
    cpack --config "$2/CPackConfig.cmake" -G "$1" -B "$scratch" >"$scratch.log" 2>&1 ||
        { cat "$scratch.log" >&2; die "cpack -G $1 failed"; }
    rm -f "$scratch.log"
    mkdir -p "$3"
    local made
    made="$(find "$scratch" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \))"
    mv "$made" "$3/"
    rm -rf "$scratch"
    echo "$3/$(basename "$made")"
}

# The library package, checked with lintian (errors and warnings fail; the
# info tags left are explained below), then unpacked into a scratch root and
# used by tests/consumer through CMake and through pkg-config.
#
# Info tags lintian still gives (with --info):
# - static-library-has-unneeded-sections .comment: the compiler's
#   identification in each object; harmless, and stripping it would need a
#   strip step of our own beside CPack's.
library() {
    local build="$1" out="$2"
    cmake --build "$build" -j "$JOBS" --target korvel_settings korvel_library_changelog >/dev/null
    local deb
    deb="$(cpack_into DEB "$build" "$out")"
    say "lintian $(basename "$deb")"
    # Root is fine for checking a package file; lintian only warns about it.
    local report status=0
    report="$(lintian --fail-on error,warning --display-info "$deb" 2>&1)" || status=$?
    # Root may check a package file; lintian's note about it is noise here.
    printf '%s\n' "$report" | grep -v 'running with root privileges' || true
    [ "$status" -eq 0 ] || die "lintian reports errors or warnings"

    say "consumer against the unpacked $(basename "$deb")"
    local root="$build/deb-root"
    rm -rf "$root" "$build/deb-consumer"
    dpkg -x "$deb" "$root"
    local major
    major="$(version | cut -d. -f1)"
    cmake -S "$ROOT/tests/consumer" -B "$build/deb-consumer" -G Ninja \
        -DCMAKE_PREFIX_PATH="$root/usr" -DKORVEL_REQUIRED_VERSION="$major.0" |
        grep -F -- "-- KorvelSettings $(version) in $root/usr/" ||
        die "find_package($major.0) did not find version $(version) in the package"
    # Another major version, older or newer, is another interface: the
    # package must refuse it.
    local other
    for other in $((major - 1)) $((major + 1)); do
        [ "$other" -ge 0 ] || continue
        if cmake -S "$ROOT/tests/consumer" -B "$build/deb-consumer-other" -G Ninja \
            -DCMAKE_PREFIX_PATH="$root/usr" -DKORVEL_REQUIRED_VERSION="$other.0" >/dev/null 2>&1; then
            die "find_package($other.0) accepted version $(version)"
        fi
        rm -rf "$build/deb-consumer-other"
    done
    cmake --build "$build/deb-consumer" >/dev/null
    "$build/deb-consumer/consumer"
    local pc_dir
    pc_dir="$(dirname "$(find "$root" -name korvel-settings.pc)")"
    [ "$(PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion korvel-settings)" = "$(version)" ] ||
        die "pkg-config module's version is not $(version)"
    # shellcheck disable=SC2046
    g++ "$ROOT/tests/consumer/main.cpp" -o "$build/deb-consumer/consumer-pc" \
        $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs korvel-settings)
    "$build/deb-consumer/consumer-pc"
}

# The program's archive alone, unchecked (for ./dev install); its path on stdout.
archive() {
    cmake --build "$1" -j "$JOBS" --target korvel korvel_icons >/dev/null
    cpack_into TGZ "$1" "$2"
}

program() {
    local build="$1" out="$2"
    cmake --build "$build" -j "$JOBS" --target korvel korvel_icons >/dev/null
    local archive
    archive="$(cpack_into TGZ "$build" "$out")"
    say "$(basename "$archive") unpacked, registered and started"
    PYTHONPATH="$ROOT/tests" python3 -m package.portable_folder --archive "$archive"
}

source_package() {
    local build="$1" out="$2"
    local name tarball scratch
    name="korvel-$(version)-src"
    tarball="$out/$name.tar.gz"
    mkdir -p "$out"
    scratch="$(mktemp -d)"
    cpack --config "$build/CPackSourceConfig.cmake" -B "$scratch" >/dev/null
    mv "$scratch/$name.tar.gz" "$tarball"
    rm -rf "$scratch"
    say "$(basename "$tarball"): the library and its tests build from it"
    if tar -tzf "$tarball" | grep -Eq '/(build[^/]*|dist|\.git)(/|$)'; then
        die "the source tarball holds build output or git data"
    fi
    scratch="$(mktemp -d)"
    tar -xzf "$tarball" -C "$scratch"
    local tree="$scratch/$name"
    cmake -S "$tree" -B "$tree/build" -G Ninja -DKORVEL_GUI=OFF -DKORVEL_TESTS=ON >/dev/null
    cmake --build "$tree/build" -j "$JOBS" >/dev/null
    ctest --test-dir "$tree/build" -j "$JOBS" | grep "tests passed"
    rm -rf "$scratch"
}

# The per-user installer (packaging/windows/Korvel.wxs) of the files in
# FOLDER; its path on stdout. wixl writes the database's texts in the code
# page that libgsf takes from WINDOWS_LANGUAGE (without it, the build
# machine's, where Japanese has no place, and wixl fails); msibuild then
# records 932 as the database's code page, so that Windows reads the texts as
# Japanese whatever its own, and the summary's template names Japanese as the
# package's language.
msi() {
    local folder="$1" version="$2" out="$3"
    local file="$out/Korvel-$version-x64.msi" idt
    idt="$(mktemp -d)"
    printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$idt/_ForceCodepage.idt"
    (cd "$folder" && WINDOWS_LANGUAGE=ja wixl -a x64 -D Version="$version" -o "$file" \
        "$ROOT/packaging/windows/Korvel.wxs") || die "wixl failed"
    WINDOWS_LANGUAGE=ja msibuild "$file" -i "$idt/_ForceCodepage.idt" -s "Korvel $version" Korvel "x64;1041" ||
        die "msibuild failed"
    rm -rf "$idt"
    echo "$file"
}

# The Windows zip from the Windows build (BUILD holds Korvel.exe), unpacked
# into a fresh folder and run under wine; then the installer of the same
# files, installed, upgraded and uninstalled under wine.
windows() {
    local build="$1" out="$2"
    cmake --build "$build" -j "$JOBS" --target korvel korvel_guide >/dev/null
    [ -f "$build/Korvel.exe" ] || die "no Korvel.exe in $build"
    local zip
    zip="$(cpack_into ZIP "$build" "$out")"
    say "$(basename "$zip") unpacked and run under wine"
    PYTHONPATH="$ROOT/tests" python3 -m package.windows_zip --zip "$zip"
    local scratch installer
    scratch="$(mktemp -d)"
    python3 -m zipfile -e "$zip" "$scratch"
    cp "$build/app/korvel_MAINICON.ico" "$scratch/Korvel/Korvel.ico"
    installer="$(msi "$scratch/Korvel" "$(version)" "$out")"
    rm -rf "$scratch"
    say "$(basename "$installer") installed, upgraded and uninstalled under wine"
    PYTHONPATH="$ROOT/tests" python3 -m package.windows_msi --msi "$installer"
}

absolute() { mkdir -p "$1" && cd "$1" && pwd; }

case "${1:-}" in
    library | program | source | archive | windows) [ $# -eq 3 ] || die "usage: release.sh $1 BUILD OUT"; set -- "$1" "$(absolute "$2")" "$(absolute "$3")" ;;
    msi) [ $# -eq 4 ] || die "usage: release.sh msi FOLDER VERSION OUT"; set -- "$1" "$(absolute "$2")" "$3" "$(absolute "$4")" ;;
esac
case "${1:-}" in
    library) library "$2" "$3" ;;
    program) program "$2" "$3" ;;
    archive) archive "$2" "$3" ;;
    source) source_package "$2" "$3" ;;
    windows) windows "$2" "$3" ;;
    msi) msi "$2" "$3" "$4" ;;
    *) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
