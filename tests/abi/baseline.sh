#!/usr/bin/env bash
# Writes the ABI of the shared library built from a commit, as abidw sees
# it, for the compatibility check (tests/abi/abi.sh, run by release.sh).
#   tests/abi/baseline.sh COMMIT OUT.abi
# libkorvel_settings.so.1.abi, the one every build is compared with, is the
# ABI of the first release to ship the shared library. A commit from before
# the shared library existed (1.0.0: 93655a6) is built the way later ones
# are: today's shared-library build (cmake/SharedLibrary.cmake,
# cmake/korvel_settings.map, korvel/platform/Export.h) is put into its tree
# and KORVEL_API on the same classes and functions of its installed headers
# as today's headers mark.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[ $# -eq 2 ] || { echo "usage: tests/abi/baseline.sh COMMIT OUT.abi" >&2; exit 2; }
commit="$1" out="$(realpath -m "$2")"
tree="$(mktemp -d /tmp/korvel-abi-baseline.XXXXXX)"
trap 'git -C "$ROOT" worktree remove --force "$tree" >/dev/null 2>&1 || true; rm -rf "$tree"' EXIT
git -C "$ROOT" worktree add --detach "$tree" "$commit" >/dev/null

cp "$ROOT/cmake/SharedLibrary.cmake" "$ROOT/cmake/korvel_settings.map" "$tree/cmake/"
cp "$ROOT/platform/include/korvel/platform/Export.h" "$tree/platform/include/korvel/platform/"
grep -q SharedLibrary.cmake "$tree/CMakeLists.txt" ||
    sed -i 's|^include(cmake/Install.cmake)$|&\ninclude(cmake/SharedLibrary.cmake)|' "$tree/CMakeLists.txt"
# The marks: every class today's headers mark, and the path rules' functions.
python3 - "$tree" <<'PY'
import pathlib, re, sys
tree = pathlib.Path(sys.argv[1])
for header in [*tree.glob("platform/include/korvel/platform/*.h"), *tree.glob("settings/include/korvel/settings/*.h")]:
    text = header.read_text()
    if "KORVEL_API" in text or header.name == "Export.h":
        continue
    marked = re.sub(r"^class (TComponent|Exception|E[A-Za-z]+|ByteSource|Host|FileBytes|TParameter)\b",
                    r"class KORVEL_API \1", text, flags=re.M)
    if header.name == "PathRules.h":
        marked = re.sub(r"^(PathStyle|Text|bool) ([A-Za-z]+)\(", r"KORVEL_API \1 \2(", marked, flags=re.M)
    if marked != text:
        marked = marked.replace("#pragma once\n", '#pragma once\n\n#include "korvel/platform/Export.h"\n', 1)
        header.write_text(marked)
PY
cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-g -D_FORTIFY_SOURCE=2" \
    -DKORVEL_GUI=OFF -DKORVEL_TESTS=OFF -DKORVEL_SHARED_LIBRARY=ON >/dev/null
cmake --build "$tree/build" --target korvel_settings_shared >/dev/null
"$ROOT/tests/abi/abi.sh" dump "$tree/build/libkorvel_settings.so.1" "$tree" "$out"
git -C "$tree" diff --stat
