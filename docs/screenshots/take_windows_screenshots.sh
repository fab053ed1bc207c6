#!/usr/bin/env bash
# Takes the README's pictures of the Windows window (quillmere.exe) under wine on an Xvfb
# display: after start-up, after converting samples/mail, with the About panel, and after
# converting with a high-contrast colour scheme (white text on black).
#   docs/screenshots/take_windows_screenshots.sh [build dir, default build/windows]
# The build dir is a mingw-w64 cross build (scripts/test-windows.sh makes one). The pictures
# show a made-up user's folders inside a throw-away wine prefix: the export in
# C:\Users\Alice\Documents and the Local Folders of her Thunderbird profile as the target.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build=${1:-build/windows}
program=$repo/$build/window/win32/quillmere.exe
shooter=$repo/$build/tests/window/quillmere-screenshots.exe
for file in "$program" "$shooter"; do
    [ -f "$file" ] || { echo "missing $file (build the mingw-cross preset first)" >&2; exit 1; }
done

# fonts-wine: wine's own Tahoma and Marlett, without which the window frames show letters
# in place of their buttons.
. scripts/deps.sh
quillmere_ensure_packages wine64 wine xvfb xauth fonts-wine

if [ -z "${QUILLMERE_IN_XVFB:-}" ]; then
    export QUILLMERE_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

export WINEPREFIX=/tmp/quillmere-shots-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot --init </dev/null >/dev/null 2>&1

# The frame buttons are drawn from the Marlett font; make sure this prefix has it.
for font in /usr/share/wine/fonts/marlett.ttf /usr/share/wine/fonts/tahoma*.ttf; do
    [ -f "$font" ] && cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

alice=$WINEPREFIX/drive_c/users/Alice
export_dir="$alice/Documents/Mail export"
mkdir -p "$export_dir" "$alice/AppData/Roaming/Thunderbird/Profiles/k3x9w2ab.default-release/Mail/Local Folders"
cp -r "$repo/samples/mail/." "$export_dir/"
printf '[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/k3x9w2ab.default-release\r\nDefault=1\r\n' \
    >"$alice/AppData/Roaming/Thunderbird/profiles.ini"

# A wine desktop of its own draws the window frames as Windows does; a bare X server has no
# window manager to draw them.
wine explorer /desktop=Quillmere,760x620 "$(winepath -w "$shooter")" "$(winepath -w "$program")" \
    'C:\Users\Alice\AppData\Roaming' 'C:\Users\Alice\Documents\Mail export' \
    "$(winepath -w "$repo/docs/screenshots")" </dev/null

# Once more in a high-contrast colour scheme (set by the picture taker itself).
rm -rf "$alice/AppData/Roaming/Thunderbird/Profiles/k3x9w2ab.default-release/Mail/Local Folders/"*
wine explorer /desktop=Quillmere,760x620 "$(winepath -w "$shooter")" "$(winepath -w "$program")" \
    'C:\Users\Alice\AppData\Roaming' 'C:\Users\Alice\Documents\Mail export' \
    "$(winepath -w "$repo/docs/screenshots")" --high-contrast </dev/null
# The converted window in each of its other languages: wine gives the program the user's UI
# language of its locale (LC_ALL), made here with localedef. Japanese needs a Japanese font
# (Debian fonts-noto-cjk).
locales=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$locales"' EXIT
for language in de_DE:de fr_FR:fr es_ES:es ja_JP:ja; do
    code=${language#*:}
    if [ "$code" = ja ] && [ -z "$(fc-list :lang=ja)" ]; then
        echo "no Japanese font (Debian package fonts-noto-cjk): window-windows-ja.png not taken" >&2
        continue
    fi
    localedef -i "${language%:*}" -f UTF-8 "$locales/${language%:*}.UTF-8" >/dev/null 2>&1 || {
        echo "cannot make the locale ${language%:*}.UTF-8: window-windows-$code.png not taken" >&2
        continue
    }
    # The server takes the locale when it starts.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$alice/AppData/Roaming/Thunderbird/Profiles/k3x9w2ab.default-release/Mail/Local Folders/"*
    LOCPATH=$locales LC_ALL=${language%:*}.UTF-8 wine explorer /desktop=Quillmere,760x620 \
        "$(winepath -w "$shooter")" "$(winepath -w "$program")" \
        'C:\Users\Alice\AppData\Roaming' 'C:\Users\Alice\Documents\Mail export' \
        "$(winepath -w "$repo/docs/screenshots")" --language "$code" </dev/null
done
echo "pictures written to docs/screenshots (window-windows-*.png)"
