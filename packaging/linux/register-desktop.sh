#!/bin/sh
# Adds Korvel, from the folder this script lies in, to your desktop's menu:
# its desktop entry, its icons and its AppStream metadata go under
# ${XDG_DATA_HOME:-~/.local/share}. With --remove it takes away exactly what
# it added (listed in .registered beside it) and nothing else; the program's
# folder and its settings file stay. Its messages are in Japanese where the
# locale is Japanese.
#
#   ./register-desktop.sh            add Korvel to the menu
#   ./register-desktop.sh --remove   take it away again
set -eu

id=org.korvel.Korvel
here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
record="$here/.registered"

# say ENGLISH JAPANESE: one of them, as the locale asks (LC_ALL, then
# LC_MESSAGES, then LANG, as gettext reads them).
say() {
    case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
        ja*) printf '%s\n' "$2" ;;
        *) printf '%s\n' "$1" ;;
    esac
}

# A directory that does not exist yet is made and recorded, so that --remove
# can take it away again when nothing else came to live in it.
make_dir() {
    [ -d "$1" ] && return 0
    make_dir "$(dirname "$1")"
    mkdir "$1"
    printf 'dir %s\n' "$1" >>"$record"
}

add_file() {  # add_file SOURCE TARGET
    make_dir "$(dirname "$2")"
    cp "$1" "$2.new.$$"
    mv -f "$2.new.$$" "$2"
    printf 'file %s\n' "$2" >>"$record"
}

# The Exec key's quoting: inside double quotes a backslash goes before
# " ` $ and \, every backslash is then doubled for the key's string syntax,
# and a % becomes %%.
exec_quoted() {
    printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g' -e 's/^/"/' -e 's/$/"/'
}

register() {
    case "$here" in
        *"
"*) say "register-desktop.sh: a folder name with a line break cannot go into a desktop entry" \
                "register-desktop.sh: 改行を含むフォルダー名はメニュー項目に書けません。改行のない名前のフォルダーに移してください。" >&2
            exit 1 ;;
    esac
    [ -f "$record" ] && unregister
    : >"$record"
    for icon in "$here"/icons/hicolor/*/apps/"$id".png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        add_file "$icon" "$data/icons/hicolor/$size/apps/$id.png"
    done
    add_file "$here/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"
    entry="$here/.$id.desktop"
    exe=$(exec_quoted "$here/korvel")
    sed -e "s|^Exec=.*|Exec=$(printf '%s' "$exe" | sed 's/[|&\\]/\\&/g')|" "$here/$id.desktop" >"$entry"
    add_file "$entry" "$data/applications/$id.desktop"
    rm -f "$entry"
    # Menus notice a changed icon folder by its time stamp.
    touch "$data/icons/hicolor" 2>/dev/null || true
    say "Korvel is in the menu: $data/applications/$id.desktop" \
        "Korvel をメニューに登録しました: $data/applications/$id.desktop"
}

unregister() {
    [ -f "$record" ] || return 0
    # Files first, then the folders this script made, deepest first, when empty.
    sed -n 's/^file //p' "$record" | while IFS= read -r path; do rm -f "$path"; done
    sed -n 's/^dir //p' "$record" | sort -r | while IFS= read -r path; do rmdir "$path" 2>/dev/null || true; done
    rm -f "$record"
}

case "${1:-}" in
    "") register ;;
    --remove) unregister && say "Korvel is no longer in the menu." "Korvel をメニューから取り除きました。" ;;
    *)
        say "$(sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//')" \
            "Korvel を、このスクリプトのあるフォルダーからデスクトップのメニューに登録します。
メニュー項目・アイコン・AppStream の情報を ${XDG_DATA_HOME:-~/.local/share} の中に追加します。
--remove を付けると、追加したものだけを取り除きます。Korvel のフォルダーと設定ファイルは残ります。

  ./register-desktop.sh            メニューに登録する
  ./register-desktop.sh --remove   登録を取り消す"
        exit 2 ;;
esac
