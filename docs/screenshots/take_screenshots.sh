#!/usr/bin/env bash
# Takes the README's pictures of the real window under a virtual X server:
#   window-start.png      the window as it opens (a made-up Thunderbird profile supplies the
#                         target folder)
#   window-converted.png  after converting the repository's sample tree (samples/mail)
#   window-about.png      the About panel
# Needs xvfb, xauth, xdotool and imagemagick, and a built window program:
#   docs/screenshots/take_screenshots.sh [build-directory]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build=${1:-build/release}
program=$repo/$build/window/qt/quillmere
[ -x "$program" ] || { echo "no window program at $program" >&2; exit 1; }

if [ -z "${QUILLMERE_IN_XVFB:-}" ]; then
    export QUILLMERE_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

# A throw-away home with a Thunderbird profile list, so that the target box is filled in as
# on a real desktop. Fixed path: it appears in the pictures.
demo=/tmp/quillmere-demo
rm -rf "$demo"
home=$demo/home/alice
profile=$home/.thunderbird/k3x9w2ab.default-release
mkdir -p "$profile/Mail/Local Folders"
printf '[Profile0]\nName=default-release\nIsRelative=1\nPath=k3x9w2ab.default-release\nDefault=1\n' \
    >"$home/.thunderbird/profiles.ini"

mkdir -m 700 "$demo/run"
HOME=$home XDG_RUNTIME_DIR=$demo/run "$program" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1
shot() { import -window "$window" "$repo/docs/screenshots/$1"; }
shot window-start.png

# Type the sample tree into the source box (second row) and press Convert.
read -r x y < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
xdotool mousemove $((x + 300)) $((y + 158)) click 1
xdotool type --delay 5 "$repo/samples/mail"
xdotool mousemove $((x + 590)) $((y + 249)) click 1
sleep 2
shot window-converted.png

xdotool mousemove $((x + 65)) $((y + 9)) click 1
sleep 1
shot window-about.png
echo "pictures written to docs/screenshots; converted tree in $profile/Mail/Local Folders"
