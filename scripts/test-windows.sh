#!/usr/bin/env bash
# Cross-compiles Quillmere for 64-bit Windows with mingw-w64 (cmake/mingw-w64-x86_64.cmake):
# the engine, quillmere-convert.exe, the Win32 window quillmere.exe and all their tests, and
# runs the whole test suite under wine, the window's end-to-end test included. Wine needs
# an X display for windows: without one the script runs itself again under xvfb-run.
# Called by scripts/test.sh (stage "windows"); runs on its own as well.
#   QUILLMERE_WINEPREFIX         wine prefix (default build/wineprefix; created when missing)
#   QUILLMERE_JOBS               parallel build jobs (default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

quillmere_ensure_packages cmake make googletest g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev \
    wine64 wine xvfb xauth
for tool in cmake x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineserver wineboot; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-windows: '$tool' is missing (Debian packages g++-mingw-w64-x86-64-posix, wine64, wine)" >&2
        exit 1
    fi
done
# The whole script runs on one display: the wine server, its services and every program
# started by the tests must see the same one.
if [ -z "${DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "test-windows: no X display and no xvfb-run (Debian packages xvfb, xauth)" >&2
        exit 1
    fi
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

prefix=${QUILLMERE_WINEPREFIX:-build/wineprefix}
mkdir -p "$prefix" # 'wineserver -p' refuses a prefix directory that does not exist
export WINEPREFIX
WINEPREFIX=$(cd "$prefix" && pwd)
# No debug channels (also silences the wrapper's "wine32 is missing" hint), and no offer
# to install Mono or Gecko.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
jobs=${QUILLMERE_JOBS:-2}

elapsed() { echo "$((SECONDS - $1)) s"; }

# Start-up order matters. Wine's helper processes (services.exe, winedevice.exe, ...) live
# as long as the wineserver and inherit the output of the wine process that starts them.
# Started from inside a test they would hold CTest's output pipe: every test then waits
# for them to go (about 3 s each), or CTest hangs for good when the server is persistent.
# So: a persistent server and the prefix with its services first, all with their output
# detached, before anything runs an .exe (GoogleTest's discovery already does at build time).
start=$SECONDS
wineserver -p </dev/null >/dev/null 2>&1
server_rc=$? # 0 started, 2 a server for this prefix runs already
if [ "$server_rc" -ne 0 ] && [ "$server_rc" -ne 2 ]; then
    echo "test-windows: wineserver -p failed ($server_rc) for $WINEPREFIX" >&2
    exit 1
fi
# Stops the server and its services again (it saves the registry), also on failure.
trap 'wineserver -k >/dev/null 2>&1' EXIT
if ! wineboot --init </dev/null >/dev/null 2>&1; then
    echo "test-windows: wineboot --init failed for $WINEPREFIX" >&2
    exit 1
fi
echo "wine prefix $WINEPREFIX ready: $(elapsed "$start")"

start=$SECONDS
# The static libzip of the executables, built once into build/mingw-deps.
QUILLMERE_JOBS=$jobs bash scripts/mingw-libzip.sh || exit 1
echo "libzip for mingw-w64: $(elapsed "$start")"

start=$SECONDS
# The preset mingw-cross holds the settings; its build lands in build/windows.
cmake --preset mingw-cross >/dev/null || exit 1
echo "configure: $(elapsed "$start")"

start=$SECONDS
cmake --build --preset mingw-cross -j"$jobs" || exit 1
echo "build: $(elapsed "$start")"

# The locales the window's language tests start it in (LC_ALL, which wine turns into the
# user's UI language), made with glibc's localedef into the build directory: no root, and
# nothing of the system changes. Without localedef those tests skip their language.
locales=$PWD/build/windows/locales
mkdir -p "$locales"
for locale in en_US de_DE fr_FR es_ES ja_JP; do
    [ -d "$locales/$locale.UTF-8" ] || localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8" \
        >/dev/null 2>&1 || echo "test-windows: cannot make the locale $locale.UTF-8" >&2
done
export LOCPATH=$locales

start=$SECONDS
ctest --preset mingw-cross
rc=$?
echo "ctest under wine: $(elapsed "$start")"

# The window's texts once more with the screen at 150 %: wine takes the DPI when its server
# starts, so the server starts again with it, and with 96 again afterwards.
set_dpi() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot --init </dev/null >/dev/null 2>&1
}
start=$SECONDS
set_dpi 144
QUILLMERE_EXPECTED_DPI=144 ctest --preset mingw-cross -R '^Win32Window_texts_fit_'
rc150=$?
set_dpi 96
echo "the window's texts at 150 % under wine: $(elapsed "$start")"
[ "$rc" -eq 0 ] && rc=$rc150
exit "$rc"
