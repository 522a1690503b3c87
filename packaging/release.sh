#!/usr/bin/env bash
# Makes Korvel's release packages and checks each one as its user would.
#   release.sh library BUILD OUT   the Debian packages libkorvel-settings-dev and
#                                  libkorvel-settings1: lintian, the shared
#                                  library's ABI, then consumers built against
#                                  them through find_package and pkg-config
#   release.sh program BUILD OUT   the portable folder's .tar.gz: unpacked,
#                                  registered, started from its menu entry
#   release.sh source BUILD OUT    the source tarball: the library builds from it
#   release.sh archive BUILD OUT   the portable folder's .tar.gz alone, unchecked
#   release.sh windows BUILD OUT   the Windows zip and installer from the Windows build,
#                                  each run under wine
#   release.sh msi FOLDER VERSION OUT  the per-user installer Korvel-VERSION-x64.msi of
#                                  FOLDER's Korvel.exe, README.txt, LICENSE.txt and
#                                  guide.html, with FOLDER's Korvel.ico as its icon and
#                                  FOLDER's KorvelOpenCheck.dll as its check that
#                                  Korvel is closed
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

# cpack GENERATOR BUILD OUT: the generator's packages into OUT, their paths
# on stdout, one a line.
cpack_into() {
    local scratch
    scratch="$(mktemp -d)"
    cpack --config "$2/CPackConfig.cmake" -G "$1" -B "$scratch" >"$scratch.log" 2>&1 ||
        { cat "$scratch.log" >&2; die "cpack -G $1 failed"; }
    rm -f "$scratch.log"
    mkdir -p "$3"
    local made
    find "$scratch" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \) |
        sort | while read -r made; do
            mv "$made" "$3/"
            echo "$3/$(basename "$made")"
        done
    rm -rf "$scratch"
}

# The library's packages (libkorvel-settings-dev, and libkorvel-settings1 when
# BUILD makes the shared library), checked with lintian (errors and warnings
# fail; the info tags left are explained below); the shared library's ABI
# against the committed one (tests/abi); then both packages unpacked into a
# scratch root and used by tests/consumer and by tests/consumer-1.0 (the
# consumer as 1.0.0 shipped it) through CMake and through pkg-config.
#
# Info tags lintian still gives (with --info):
# - static-library-has-unneeded-sections .comment, and
#   binary-has-unneeded-section .comment for the shared library: the
#   compiler's identification in each object; harmless, and stripping it
#   would need a strip step of our own beside CPack's.
# - hardening-no-fortify-functions: the library is built with
#   -D_FORTIFY_SOURCE=2 (the library-package preset), and the compiler
#   proved every call it would have checked safe, so none is left to check.
# - no-symbols-control-file: the runtime package has a shlibs file instead
#   (a program asks for at least the version it was built against). A symbols
#   file lists every mangled C++ symbol with the version that brought it;
#   what it would guard, that no symbol of 1.x goes away, abidiff checks here
#   together with the types and virtual tables a symbols file cannot see.
library() {
    local build="$1" out="$2" shared=0
    grep -qs '^KORVEL_SHARED_LIBRARY:BOOL=ON' "$build/CMakeCache.txt" && shared=1
    local targets=(korvel_settings korvel_library_changelog)
    [ "$shared" -eq 0 ] || targets+=(korvel_settings_shared)
    cmake --build "$build" -j "$JOBS" --target "${targets[@]}" >/dev/null
    local debs=() deb
    mapfile -t debs < <(cpack_into DEB "$build" "$out")
    [ "${#debs[@]}" -eq $((1 + shared)) ] || die "cpack made ${#debs[@]} packages: ${debs[*]}"
    for deb in "${debs[@]}"; do ldconfig_by_trigger "$deb"; done
    say "lintian $(printf '%s ' "${debs[@]##*/}")"
    local report status=0
    report="$(lintian --fail-on error,warning --display-info "${debs[@]}" 2>&1)" || status=$?
    # Root may check a package file; lintian's note about it is noise here.
    printf '%s\n' "$report" | grep -v 'running with root privileges' || true
    [ "$status" -eq 0 ] || die "lintian reports errors or warnings"

    if [ "$shared" -eq 1 ]; then
        say "ABI of libkorvel_settings.so.1 against the committed one"
        "$ROOT/tests/abi/abi.sh" check "$build/libkorvel_settings.so.1" "$ROOT" "$ROOT/tests/abi/libkorvel_settings.so.1.abi"
    fi

    say "consumers against the unpacked packages"
    local root="$build/deb-root"
    rm -rf "$root" "$build"/deb-consumer*
    for deb in "${debs[@]}"; do dpkg -x "$deb" "$root"; done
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
    local pc_dir
    pc_dir="$(dirname "$(find "$root" -name korvel-settings.pc)")"
    [ "$(PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion korvel-settings)" = "$(version)" ] ||
        die "pkg-config module's version is not $(version)"
    package_consumer "$root" tests/consumer cmake static
    package_consumer "$root" tests/consumer pkg-config static
    if [ "$shared" -eq 1 ]; then
        package_consumer "$root" tests/consumer cmake shared
        package_consumer "$root" tests/consumer pkg-config shared
        package_consumer "$root" tests/consumer-1.0 cmake shared
    fi
}

# A package with a shared library gets from CPack a postinst and a postrm
# that call ldconfig, and nothing else; Debian runs ldconfig by the trigger
# the package carries (packaging/debian/libkorvel-settings1/triggers)
# instead, so the scripts are taken out of the package again.
ldconfig_by_trigger() {  # ldconfig_by_trigger DEB
    local deb="$1" tree script
    tree="$(mktemp -d)"
    dpkg-deb -R "$deb" "$tree/p"
    [ -e "$tree/p/DEBIAN/postinst" ] || [ -e "$tree/p/DEBIAN/postrm" ] || { rm -rf "$tree"; return 0; }
    grep -qx 'activate-noawait ldconfig' "$tree/p/DEBIAN/triggers" 2>/dev/null ||
        die "$(basename "$deb") has maintainer scripts but no ldconfig trigger"
    for script in postinst postrm; do
        [ -e "$tree/p/DEBIAN/$script" ] || continue
        # Anything beyond the shell's preamble and ldconfig is CPack's doing, not ours.
        # shellcheck disable=SC2016
        if grep -qvxE '#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|\s*ldconfig|fi|' \
            "$tree/p/DEBIAN/$script"; then
            die "$(basename "$deb")'s $script does more than call ldconfig"
        fi
        rm "$tree/p/DEBIAN/$script"
    done
    dpkg-deb --root-owner-group -Zgzip -b "$tree/p" "$deb" >/dev/null
    rm -rf "$tree"
}

# package_consumer ROOT SOURCE cmake|pkg-config static|shared: the consumer
# project SOURCE built against the packages unpacked in ROOT, linked to the
# static or the shared library as its user would ask, and run. Through CMake
# the static libraries are the default and KORVEL_SETTINGS_SHARED asks for
# the shared one; through pkg-config the linker takes the shared library
# where it is installed, and -Bstatic asks for the archives.
package_consumer() {
    local root="$1" source="$2" how="$3" link="$4"
    local bin pc_dir libdir
    bin="$(dirname "$root")/deb-consumer-$(basename "$source")-$how-$link"
    pc_dir="$(dirname "$(find "$root" -name korvel-settings.pc)")"
    libdir="$(dirname "$pc_dir")"
    echo "$source through $how, $link"
    if [ "$how" = cmake ]; then
        local shared=OFF
        [ "$link" = static ] || shared=ON
        cmake -S "$ROOT/$source" -B "$bin" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
            -DKORVEL_SETTINGS_SHARED="$shared" >/dev/null
        cmake --build "$bin" >/dev/null
        bin="$bin/consumer"
    else
        local flags
        flags="$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs korvel-settings)"
        [ "$link" = shared ] || flags="-Wl,-Bstatic $flags -Wl,-Bdynamic"
        # shellcheck disable=SC2086
        g++ "$ROOT/$source/main.cpp" -o "$bin" $flags
    fi
    # The library it was meant to be linked to, and no other.
    local linked=static
    local dynamic
    dynamic="$(readelf -d "$bin")"
    grep -q 'NEEDED.*\[libkorvel_settings\.so\.1\]' <<<"$dynamic" && linked=shared
    [ "$linked" = "$link" ] || die "$bin is linked to the $linked library, not the $link one"
    LD_LIBRARY_PATH="$libdir" "$bin"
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
    cmake --build "$build" -j "$JOBS" --target korvel korvel_guide korvel_open_check >/dev/null
    [ -f "$build/Korvel.exe" ] || die "no Korvel.exe in $build"
    local zip
    zip="$(cpack_into ZIP "$build" "$out")"
    say "$(basename "$zip") unpacked and run under wine"
    PYTHONPATH="$ROOT/tests" python3 -m package.windows_zip --zip "$zip"
    local scratch installer
    scratch="$(mktemp -d)"
    python3 -m zipfile -e "$zip" "$scratch"
    cp "$build/app/korvel_MAINICON.ico" "$scratch/Korvel/Korvel.ico"
    cp "$build/KorvelOpenCheck.dll" "$scratch/Korvel/"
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
