#!/usr/bin/env bash
# Puts the program's portable folder where its user keeps it and adds it to
# the desktop's menu, or takes away exactly that again.
#   portable.sh install ARCHIVE DIR                  unpack korvel/ as DIR, register it
#   portable.sh uninstall DIR [--remove-settings]    unregister, remove what install put there
# What install added is listed in DIR/.installed; the settings file
# (DIR/korvel.ini) was written by the program, not by install, and stays
# unless --remove-settings asks for it.
set -euo pipefail

die() { echo "portable.sh: $*" >&2; exit 1; }

# Makes a directory and the missing ones above it, recording each it made.
make_dir() {  # make_dir DIR RECORD
    [ -d "$1" ] && return 0
    make_dir "$(dirname "$1")" "$2"
    mkdir "$1"
    printf 'dir %s\n' "$1" >>"$2"
}

install_folder() {
    local archive="$1" dir="$2"
    [ -f "$archive" ] || die "no archive $archive"
    case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
    local pending
    pending="$(mktemp)"
    if [ -f "$dir/.installed" ]; then
        # The folders an earlier install made around the settings it keeps
        # stay this install's to remove.
        sed -n 's/^dir //p' "$dir/.installed" | while IFS= read -r path; do
            case "$dir/" in "$path"/*) printf 'dir %s\n' "$path" ;; esac
        done >"$pending"
        uninstall_folder "$dir"
    fi
    make_dir "$dir" "$pending"
    dir="$(cd "$dir" && pwd -P)"
    local record="$dir/.installed"
    cat "$pending" >"$record"
    rm -f "$pending"
    tar -xzf "$archive" -C "$dir" --strip-components=1
    tar -tzf "$archive" | sed -n 's|^korvel/||p' | while IFS= read -r path; do
        [ -z "$path" ] && continue
        case "$path" in
            */) printf 'dir %s\n' "$dir/${path%/}" ;;
            *) printf 'file %s\n' "$dir/$path" ;;
        esac
    done >>"$record"
    "$dir/register-desktop.sh"
}

uninstall_folder() {
    local dir="$1" settings="${2:-}"
    [ -f "$dir/.installed" ] || die "$dir holds no installed Korvel (no .installed)"
    dir="$(cd "$dir" && pwd -P)"
    local record="$dir/.installed"
    if [ -x "$dir/register-desktop.sh" ]; then "$dir/register-desktop.sh" --remove; fi
    local dirs
    dirs="$(sed -n 's/^dir //p' "$record" | sort -r)"
    sed -n 's/^file //p' "$record" | while IFS= read -r path; do rm -f "$path"; done
    if [ "$settings" = --remove-settings ]; then rm -f "$dir/korvel.ini"; fi
    rm -f "$record"
    # Folders deepest first, each only when nothing else lives in it.
    printf '%s\n' "$dirs" | while IFS= read -r path; do
        if [ -n "$path" ]; then rmdir "$path" 2>/dev/null || true; fi
    done
    # The folder itself, kept for the settings by an earlier uninstall.
    if [ "$settings" = --remove-settings ] && [ -d "$dir" ]; then rmdir "$dir" 2>/dev/null || true; fi
}

case "${1:-}" in
    install) [ $# -eq 3 ] || die "usage: portable.sh install ARCHIVE DIR"; install_folder "$2" "$3" ;;
    uninstall) [ $# -ge 2 ] || die "usage: portable.sh uninstall DIR [--remove-settings]"; uninstall_folder "$2" "${3:-}" ;;
    *) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
