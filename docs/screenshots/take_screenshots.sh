#!/usr/bin/env bash
# Takes the README's pictures of the real window under a virtual X server:
#   window-start.png      the window as it opens (a made-up Thunderbird profile supplies the
#                         target folder)
#   window-converted.png  after converting the repository's sample tree (samples/mail)
#   window-about.png      the About panel
#   window-de.png, window-fr.png, window-es.png, window-ja.png
#                         after the conversion, in German, French, Spanish and Japanese
# The pictures show what a user sees: a made-up user whose home is /home/user, with the
# export in "/home/user/Mail export" and the Local Folders of a Thunderbird profile as the
# target. That home lives in a mount namespace of the script's own (a tmpfs over /home),
# so the machine's /home is neither seen nor touched; this needs root.
# Needs xvfb, xauth, xdotool and imagemagick, and a built window program and picture taker:
#   docs/screenshots/take_screenshots.sh [build-directory]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build=${1:-build/release}
program=$repo/$build/window/qt/quillmere
[ -x "$program" ] || { echo "no window program at $program" >&2; exit 1; }

if [ -z "${QUILLMERE_IN_NAMESPACE:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "needs root for a mount namespace of its own" >&2; exit 1; }
    export QUILLMERE_IN_NAMESPACE=1
    exec unshare --mount --propagation private "$0" "$@"
fi
if [ -z "${QUILLMERE_IN_XVFB:-}" ]; then
    # The made-up home: a tmpfs over /home, seen only inside this namespace.
    mount -t tmpfs -o mode=755 quillmere-home /home
    export QUILLMERE_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

# The user's home with a Thunderbird profile list, so that the target box is filled in as
# on a real desktop, and the export to convert. Fixed paths: they appear in the pictures.
home=/home/user
profile=$home/.thunderbird/k3x9w2ab.default-release
source_dir="$home/Mail export"
mkdir -p "$profile/Mail/Local Folders" "$source_dir"
printf '[Profile0]\nName=default-release\nIsRelative=1\nPath=k3x9w2ab.default-release\nDefault=1\n' \
    >"$home/.thunderbird/profiles.ini"
cp -r "$repo/samples/mail/." "$source_dir/"

mkdir -m 700 "$home/.run"
# Starts the window with the environment given ("LANG=de_DE.UTF-8") and sets $window.
start_window() {
    env HOME=$home XDG_RUNTIME_DIR=$home/.run "$@" "$program" &
    app=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
    sleep 1
}
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null || true' EXIT
shot() { import -window "$window" "$repo/docs/screenshots/$1"; }
# Types the sample tree into the source box (second row) and presses Convert.
convert() {
    read -r x y < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
    xdotool mousemove $((x + 300)) $((y + 158)) click 1
    xdotool type --delay 5 "$source_dir"
    xdotool mousemove $((x + 590)) $((y + 273)) click 1
    sleep 2
}

if command -v import >/dev/null 2>&1; then
    start_window LANG=C.UTF-8
    shot window-start.png
    convert
    shot window-converted.png
    xdotool mousemove $((x + 65)) $((y + 9)) click 1
    sleep 1
    shot window-about.png
    find "$profile/Mail/Local Folders" | sort
    kill $app; wait $app 2>/dev/null || true
else
    echo "no ImageMagick (import): the English pictures not taken" >&2
fi

# The window after a conversion in each of its other languages, as the Qt window draws
# itself (quillmere-qt-screenshots). Japanese needs a Japanese font (Debian fonts-noto-cjk).
languages=(de fr es ja)
if [ -z "$(fc-list :lang=ja)" ]; then
    echo "no Japanese font (Debian package fonts-noto-cjk): window-ja.png not taken" >&2
    languages=(de fr es)
fi
for code in "${languages[@]}"; do
    rm -rf "$profile/Mail/Local Folders/"* # each picture shows a first conversion
    HOME=$home XDG_RUNTIME_DIR=$home/.run "$repo/$build/tests/window/quillmere-qt-screenshots" \
        "$source_dir" "$repo/docs/screenshots" "$code"
done
echo "pictures written to docs/screenshots"
