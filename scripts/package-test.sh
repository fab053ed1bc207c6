#!/usr/bin/env bash
# Builds the packages (scripts/package.sh) and proves that each one installs, runs and
# goes away again:
#   Windows installer, under wine: a silent install for all users and one for the current
#     user; the files, the Start-menu shortcut and the "Apps & features" entry are where they
#     belong, the shortcut starting quillmere.exe; the installed quillmere-convert.exe prints
#     the version and converts samples/mail; the silent uninstall (the entry's
#     QuietUninstallString) leaves the wine prefix as it was; installed in a German locale,
#     the shortcut's description is German.
#   Portable zip, under wine: its read-me is there; unpacked into a folder, it runs from
#     there and writes nothing outside the output folder.
#   Debian package: lintian without errors, desktop-file-validate, appstreamcli validate,
#     computed dependencies, the expected files; `apt-get install ./quillmere_...deb`,
#     quillmere-convert prints the version and converts samples/mail, the window starts
#     under Xvfb from the desktop entry's Exec line; `apt-get remove --purge` leaves none of
#     the package's files behind.
#   `cmake --install` into a prefix gives the same files as the Debian package.
# A package this machine cannot build or install is reported as skipped, with the reason.
# Ends with "N passed, N failed, N skipped" and a CTest-style line for scripts/test.sh.
#   QUILLMERE_SKIP_BUILD=1  test the packages already in dist/
#   QUILLMERE_WINEPREFIX    wine prefix (default build/wineprefix; created when missing)
# The checks run small bash programs with their arguments as $1, $2...: single quotes on purpose.
# shellcheck disable=SC2016
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/deps.sh
repo=$PWD

passed=0
failed=0
skipped=0
pass() {
    echo "PASS  $1"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL  $1"
    failed=$((failed + 1))
}
skip() {
    echo "SKIP  $1: $2"
    skipped=$((skipped + 1))
}
# check "what" command...: passes when the command succeeds; shows its output when not.
check() {
    local name=$1 output
    shift
    if output=$("$@" 2>&1); then
        pass "$name"
    else
        fail "$name"
        printf '%s\n' "$output" | tail -n 25 | sed 's/^/      /'
    fi
}
have() { command -v "$1" >/dev/null 2>&1; }

work=$repo/build/package-test
rm -rf "$work"
mkdir -p "$work"

# --- the packages ----------------------------------------------------------------------
if [ -z "${QUILLMERE_SKIP_BUILD:-}" ]; then
    echo "=== building the packages (scripts/package.sh) ==="
    if bash scripts/package.sh; then
        pass "scripts/package.sh builds the packages"
    else
        fail "scripts/package.sh builds the packages"
    fi
fi
if [ -f dist/SHA256SUMS ]; then
    check "dist/SHA256SUMS matches the packages" bash -c 'cd dist && sha256sum --check --quiet SHA256SUMS'
fi

# What converting samples/mail gives (samples/README.md): four mailboxes, one of them a
# placeholder for a file without a Date line.
expected_tree='Samples
Samples.msf
Samples.sbd
Samples.sbd/Inbox
Samples.sbd/Inbox.msf
Samples.sbd/Inbox.sbd
Samples.sbd/Inbox.sbd/Receipts
Samples.sbd/Inbox.sbd/Receipts.msf
Samples.sbd/Sent
Samples.sbd/Sent.msf'
expected_summary='Summary: Folders=4, Mailboxes=4, EML=6, MalformedRead=0, MalformedHeaders=1'

# converted_ok <log file> <target directory>: the log ends well and the tree is complete,
# with one mailbox entry per message.
converted_ok() {
    local log=$1 target=$2 tree
    tr -d '\r' <"$log" | grep -qxF "$expected_summary" || { cat "$log"; return 1; }
    tr -d '\r' <"$log" | grep -qxF "Thunderbird mailbox build completed." || { cat "$log"; return 1; }
    tree=$(cd "$target" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
    [ "$tree" = "$expected_tree" ] || { echo "tree:"; echo "$tree"; return 1; }
    local mailbox count
    for mailbox in Samples:1 Samples.sbd/Inbox:2 Samples.sbd/Inbox.sbd/Receipts:1 Samples.sbd/Sent:2; do
        count=$(grep -c '^From ' "$target/${mailbox%%:*}")
        [ "$count" = "${mailbox##*:}" ] || { echo "${mailbox%%:*}: $count messages"; return 1; }
    done
}

# --- Windows: installer and portable zip under wine -----------------------------------
windows_tests() {
    local installer zip
    installer=$(find dist -maxdepth 1 -name 'Quillmere-*-win64-setup.exe' | head -n 1)
    zip=$(find dist -maxdepth 1 -name 'Quillmere-*-win64.zip' | head -n 1)
    if [ -z "$installer" ] || [ -z "$zip" ]; then
        skip "Windows installer and zip" "not built on this machine (see scripts/package.sh)"
        return
    fi
    quillmere_ensure_packages wine64 wine unzip binutils
    local tool
    for tool in wine wineserver wineboot winepath unzip strings; do
        have "$tool" || { skip "Windows installer and zip" "no $tool (Debian packages wine64, wine, unzip, binutils)"; return; }
    done
    local version
    version=$(basename "$installer" | sed -E 's/^Quillmere-(.*)-win64-setup\.exe$/\1/')

    local prefix=${QUILLMERE_WINEPREFIX:-build/wineprefix}
    mkdir -p "$prefix"
    export WINEPREFIX
    WINEPREFIX=$(cd "$prefix" && pwd)
    # No debug output, no offer to install Mono or Gecko, and no Linux menu entries for the
    # shortcuts (winemenubuilder would write them into the home directory).
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # The order of scripts/test-windows.sh: a persistent server and the prefix with its
    # services first, output detached, so that no wine helper holds our pipes.
    wineserver -k >/dev/null 2>&1 # saves the registry of an earlier run
    local registry_before
    registry_before=$(cat "$WINEPREFIX"/*.reg 2>/dev/null | grep -ci 'quillmere')
    wineserver -p </dev/null >/dev/null 2>&1
    # Stops the server and its services again (it saves the registry), also on failure.
    trap 'wineserver -k >/dev/null 2>&1' EXIT
    if ! wineboot --init </dev/null >/dev/null 2>&1; then
        fail "wine prefix $WINEPREFIX starts"
        return
    fi
    local drive_c=$WINEPREFIX/drive_c
    local user
    user=$(id -un)

    # The files of the zip are the files the installer installs.
    local top=Quillmere-$version-win64
    local payload
    payload=$(unzip -Z1 "$zip" | grep -v '/$' | sed "s|^$top/||" | LC_ALL=C sort)
    check "portable zip: quillmere.exe, quillmere-convert.exe, LICENSE.txt and README.txt in one folder $top" \
        bash -c '[ "$(unzip -Z1 "$1" | grep -v "^$2/")" = "" ] && grep -qx quillmere.exe <<<"$3" &&
                 grep -qx quillmere-convert.exe <<<"$3" && grep -qx LICENSE.txt <<<"$3" &&
                 grep -qx README.txt <<<"$3"' \
        _ "$zip" "$top" "$payload"
    # The read-me: Windows line ends, the version, both programs, how to start, the manual.
    check "portable zip: README.txt names the two programs, how to start them and the manual" \
        bash -c 'text=$(unzip -p "$1" "$2/README.txt") &&
                 [ "$(tr -cd "\r" <<<"$text" | wc -c)" = "$(tr -cd "\n" <<<"$text" | wc -c)" ] &&
                 text=$(tr -d "\r" <<<"$text") &&
                 grep -qx "Quillmere $3 for Windows 10 and 11 (64-bit)" <<<"$text" &&
                 grep -q "^quillmere\.exe  " <<<"$text" &&
                 grep -q "^quillmere-convert\.exe  " <<<"$text" &&
                 grep -qx "HOW TO START" <<<"$text" && grep -qx "THE MANUAL" <<<"$text" &&
                 grep -qF "quillmere-convert.exe --help" <<<"$text" || { echo "$text"; exit 1; }' \
        _ "$zip" "$top" "$version"
    check "portable zip: the license is the project's LICENSE" \
        bash -c 'diff <(unzip -p "$1" "$2/LICENSE.txt" | tr -d "\r") LICENSE' _ "$zip" "$top"

    # A snapshot of the prefix's files, without the ones wine itself changes as it runs.
    snapshot() {
        (cd "$drive_c" && find . | grep -v -i -E '^\./(users/[^/]+/Temp|windows/temp)(/|$)' |
            LC_ALL=C sort)
    }

    local mode
    for mode in AllUsers CurrentUser; do
        local instdir instdir_win menu root
        if [ "$mode" = AllUsers ]; then
            instdir="$drive_c/Program Files/Quillmere"
            instdir_win='C:\Program Files\Quillmere'
            menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
            root=HKLM
        else
            instdir="$drive_c/users/$user/AppData/Local/Programs/Quillmere"
            instdir_win="C:\\users\\$user\\AppData\\Local\\Programs\\Quillmere"
            menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
            root=HKCU
        fi
        local key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillmere"
        local before
        before=$(snapshot)

        check "installer /S /$mode: silent install exits 0" wine "$installer" /S /"$mode"
        check "installer /$mode: the files of the zip and uninstall.exe in $instdir_win" \
            bash -c '[ "$(cd "$1" && find . -mindepth 1 | sed "s|^\./||" | LC_ALL=C sort)" = \
                       "$(printf "%s\nuninstall.exe\n" "$2" | LC_ALL=C sort)" ]' _ "$instdir" "$payload"
        check "installer /$mode: quillmere.exe installed, Start-menu shortcut Quillmere.lnk to it" \
            bash -c '[ -f "$1/quillmere.exe" ] &&
                     strings -a -e l "$2/Quillmere.lnk" | grep -qiF "$3\\quillmere.exe"' \
            _ "$instdir" "$menu" "$instdir_win"
        # The description comes from the installer's texts in the user's language (English
        # here): a text the installer lacks would leave it empty.
        check "installer /$mode: the shortcut's description in the user's language" \
            bash -c 'strings -a -e l "$1/Quillmere.lnk" |
                     grep -qF "Convert saved e-mails into Thunderbird mail folders"' _ "$menu"
        local entry
        entry=$(wine reg query "$key" </dev/null 2>&1 | tr -d '\r')
        check "installer /$mode: Apps & features entry with name, version, publisher, icon" \
            bash -c 'grep -qE "DisplayName +REG_SZ +Quillmere$" <<<"$1" &&
                     grep -qE "DisplayVersion +REG_SZ +$2$" <<<"$1" &&
                     grep -qE "Publisher +REG_SZ +The Quillmere developers$" <<<"$1" &&
                     grep -qiF "DisplayIcon    REG_SZ    $3\\quillmere" <<<"$1" &&
                     grep -qF "UninstallString" <<<"$1" || { echo "$1"; exit 1; }' \
            _ "$entry" "$version" "$instdir_win"
        # --version shows the version information of the executable: the release version and a fourth number, 0.
        check "installer /$mode: quillmere-convert.exe --version prints $version" \
            bash -c '[ "$(wine "$1\\quillmere-convert.exe" --version </dev/null | tr -d "\r")" = \
                       "quillmere-convert $2.0" ]' _ "$instdir_win" "$version"
        local out=$work/wine-$mode
        mkdir -p "$out"
        wine "$instdir_win\\quillmere-convert.exe" "$(winepath -w "$repo/samples/mail")" \
            "$(winepath -w "$out/target")" --name Samples </dev/null >"$out/log" 2>&1
        check "installer /$mode: installed quillmere-convert.exe converts samples/mail" \
            converted_ok "$out/log" "$out/target"

        # The silent uninstall as an administrator's tool would run it: the entry's
        # QuietUninstallString. The uninstaller copies itself away and returns at once.
        local quiet
        quiet=$(sed -nE 's/^ *QuietUninstallString +REG_SZ +//p' <<<"$entry")
        check "uninstaller /$mode: QuietUninstallString runs" \
            bash -c '[[ $1 =~ ^\"([^\"]+)\"\ (.*)$ ]] || { echo "QuietUninstallString: $1"; exit 1; }
                     # shellcheck disable=SC2086
                     wine "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} </dev/null' _ "$quiet"
        local waited=0
        while { [ -e "$instdir" ] || wine reg query "$key" </dev/null >/dev/null 2>&1; } &&
            [ $waited -lt 60 ]; do
            sleep 0.5
            waited=$((waited + 1))
        done
        check "uninstaller /$mode: removed the folder, the shortcut and the entry" \
            bash -c '[ ! -e "$1" ] && [ ! -e "$2/Quillmere.lnk" ] &&
                     ! wine reg query "$3" </dev/null >/dev/null 2>&1' _ "$instdir" "$menu" "$key"
        check "uninstaller /$mode: the prefix holds the same files as before the install" \
            diff <(echo "$before") <(snapshot)
    done

    # The installer in German: it speaks the user's UI language, which wine takes from the
    # locale its server starts in (made here with localedef; no root, nothing of the system
    # changes). Then the server starts again in the locale of what follows.
    local locales=$work/locales
    mkdir -p "$locales"
    if localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1; then
        local german_menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
        local german_dir="$drive_c/users/$user/AppData/Local/Programs/Quillmere"
        restart_wine() {
            wineserver -k >/dev/null 2>&1
            wineserver -w >/dev/null 2>&1
            "$@" wineserver -p </dev/null >/dev/null 2>&1
        }
        restart_wine env LOCPATH="$locales" LC_ALL=de_DE.UTF-8
        LOCPATH=$locales LC_ALL=de_DE.UTF-8 wine "$installer" /S /CurrentUser </dev/null
        check "installer in German: the shortcut's description in German" \
            bash -c 'strings -a -e l "$1/Quillmere.lnk" |
                     grep -qF "Gespeicherte E-Mails in Thunderbird-Mailordner umwandeln"' \
            _ "$german_menu"
        LOCPATH=$locales LC_ALL=de_DE.UTF-8 wine "$german_dir/uninstall.exe" /S /CurrentUser </dev/null
        local waited=0
        while [ -e "$german_dir" ] && [ $waited -lt 60 ]; do
            sleep 0.5
            waited=$((waited + 1))
        done
        restart_wine env
    else
        skip "installer in German" "no localedef to make the locale de_DE.UTF-8 with"
    fi

    # Portable: unpacked into a folder whose name has a space, run from there.
    local portable="$work/portable dir"
    mkdir -p "$portable"
    unzip -q "$zip" -d "$portable"
    local exe_win
    exe_win="$(winepath -w "$portable/$top")\\quillmere-convert.exe"
    local before
    before=$(snapshot)
    check "portable zip: quillmere-convert.exe --version prints $version" \
        bash -c '[ "$(wine "$1" --version </dev/null | tr -d "\r")" = "quillmere-convert $2.0" ]' \
        _ "$exe_win" "$version"
    wine "$exe_win" "$(winepath -w "$repo/samples/mail")" "$(winepath -w "$work/zip-target")" \
        --name Samples </dev/null >"$work/zip.log" 2>&1
    check "portable zip: converts samples/mail" converted_ok "$work/zip.log" "$work/zip-target"
    check "portable zip: nothing written beside the program or into the prefix" \
        bash -c '[ "$(cd "$1" && find . -type f | sed "s|^\./||" | LC_ALL=C sort)" = "$2" ] &&
                 diff <(echo "$3") <(echo "$4")' \
        _ "$portable/$top" "$payload" "$before" "$(snapshot)"

    wineserver -k >/dev/null 2>&1 # saves the registry
    check "wine registry: no Quillmere entry left" \
        bash -c '[ "$(cat "$1"/*.reg | grep -ci quillmere)" = "$2" ] || grep -i quillmere "$1"/*.reg' \
        _ "$WINEPREFIX" "$registry_before"
}

# --- Debian package -------------------------------------------------------------------
# The files of the .deb (no directories), as absolute paths.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | LC_ALL=C sort; }

deb_tests() {
    local deb
    deb=$(find dist -maxdepth 1 -name 'quillmere_*.deb' | head -n 1)
    if [ -z "$deb" ]; then
        skip "Debian package" "not built on this machine (see scripts/package.sh)"
        return
    fi
    deb=$repo/$deb
    quillmere_ensure_packages lintian desktop-file-utils appstream xvfb xauth xdotool
    local version
    version=$(dpkg-deb -f "$deb" Version)
    local files
    files=$(deb_files "$deb")

    if have lintian; then
        # Errors fail; whatever else lintian says is shown.
        check "lintian: no errors" bash -c 'lintian --fail-on error --tag-display-limit 0 "$1" \
                                            >"$2/lintian.txt" 2>&1' _ "$deb" "$work"
        grep -v '^running with root' "$work/lintian.txt" | sed 's/^/      lintian: /'

    else
        skip "lintian" "not installed (Debian package lintian)"
    fi
    check "dependencies computed by dpkg-shlibdeps (libc6, libstdc++6, Qt 6 Widgets, libzip)" \
        bash -c 'd=$(dpkg-deb -f "$1" Depends); echo "$d";
                 grep -q "libc6 (>=" <<<"$d" && grep -q "libstdc++6" <<<"$d" &&
                 grep -q "libqt6widgets6" <<<"$d" && grep -q "libzip4" <<<"$d"' _ "$deb"
    local icons="" size
    for size in 16 32 48 64 128 256 512; do
        icons+="/usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png"$'\n'
    done
    check "the package holds the programs, desktop entry, metainfo, icons, manual pages, copyright, changelog" \
        bash -c 'for f in /usr/bin/quillmere /usr/bin/quillmere-convert \
                     /usr/share/applications/quillmere.desktop \
                     /usr/share/man/man1/quillmere-convert.1.gz /usr/share/man/man1/quillmere.1.gz \
                     /usr/share/doc/quillmere/copyright /usr/share/doc/quillmere/changelog.gz $2; do
                     grep -qxF "$f" <<<"$1" || { echo "missing: $f"; exit 1; }
                 done
                 grep -qE "^/usr/share/metainfo/[^/]+\.metainfo\.xml$" <<<"$1"' _ "$files" "$icons"

    local tree=$work/deb
    dpkg-deb -x "$deb" "$tree"
    if have desktop-file-validate; then
        check "desktop-file-validate quillmere.desktop" \
            desktop-file-validate "$tree/usr/share/applications/quillmere.desktop"
    else
        skip "desktop-file-validate" "not installed (Debian package desktop-file-utils)"
    fi
    if have appstreamcli; then
        check "appstreamcli validate --no-net (metainfo)" \
            bash -c 'appstreamcli validate --no-net "$1"/usr/share/metainfo/*.metainfo.xml' _ "$tree"
    else
        skip "appstreamcli validate" "not installed (Debian package appstream)"
    fi
    check "copyright file carries the text of LICENSE, changelog.gz the version $version" \
        bash -c 'sed -n "/^License: Expat/,\$p" "$1/usr/share/doc/quillmere/copyright" |
                   tail -n +2 | sed "s/^ //; s/^\.\$//" >"$2/license-from-copyright" &&
                 diff <(sed -n "/^Permission/,\$p" LICENSE) "$2/license-from-copyright" &&
                 zcat "$1/usr/share/doc/quillmere/changelog.gz" | head -n 1 | grep -qF "($3)"' \
        _ "$tree" "$work" "$version"

    # `cmake --install` gives the same files.
    if [ -f build/package-linux/CMakeCache.txt ]; then
        check "cmake --install into a prefix gives the files of the package" \
            bash -c 'cmake --install "$1" --prefix "$2/prefix/usr" >/dev/null &&
                     diff <(cd "$2/prefix" && find . ! -type d | sed "s|^\.||" | LC_ALL=C sort) <(echo "$3")' \
            _ build/package-linux "$work" "$files"
    else
        skip "cmake --install" "no build/package-linux (scripts/package.sh makes it)"
    fi

    # Installing needs root (or sudo) and apt.
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if have sudo && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        else
            skip "apt-get install of the package" "needs root or sudo"
            return
        fi
    fi
    if dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q 'install ok installed'; then
        echo "note: removing the quillmere package installed before this test"
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -q quillmere >/dev/null
    fi
    # Paths of the package that exist before it is installed (shared folders): the removal
    # must leave these and nothing else.
    local all_paths present_before
    all_paths=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$')
    present_before=$(while read -r p; do [ -e "$p" ] && echo "$p"; done <<<"$all_paths")

    check "apt-get install ./$(basename "$deb")" \
        env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 \
        install -y -q --no-install-recommends "$deb"
    check "installed quillmere-convert --version prints $version" \
        bash -c '[ "$(command -v quillmere-convert)" = /usr/bin/quillmere-convert ] &&
                 [ "$(quillmere-convert --version)" = "quillmere-convert $1.0" ]' _ "$version"
    quillmere-convert "$repo/samples/mail" "$work/deb-target" --name Samples >"$work/deb.log" 2>&1
    check "installed quillmere-convert converts samples/mail" \
        converted_ok "$work/deb.log" "$work/deb-target"
    check "man quillmere-convert finds the installed manual page" \
        bash -c '[ "$(man -w quillmere-convert)" = /usr/share/man/man1/quillmere-convert.1.gz ]'
    if have xvfb-run && have xdotool; then
        check "the window starts under Xvfb from the desktop entry's Exec line" \
            window_starts /usr/share/applications/quillmere.desktop
    else
        skip "window under Xvfb" "no xvfb-run or xdotool (Debian packages xvfb, xauth, xdotool)"
    fi

    check "apt-get remove --purge quillmere" \
        env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 \
        remove --purge -y -q quillmere
    check "after the removal no file or folder of the package is left" \
        bash -c '! dpkg-query -W quillmere >/dev/null 2>&1 || { dpkg-query -W quillmere; exit 1; }
                 left=$(while read -r p; do
                            [ -e "$p" ] && ! grep -qxF "$p" <<<"$2" && echo "$p"
                        done <<<"$1")
                 [ -z "$left" ] || { echo "left: $left"; exit 1; }' _ "$all_paths" "$present_before"
}

# Starts the command of the desktop entry's Exec line (field codes dropped) on a virtual
# X server, waits for its window "Quillmere", checks that the program is still running a
# few seconds later, and ends it.
window_starts() {
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$1" | head -n 1 | sed -E 's/ *%[a-zA-Z]//g')
    [ -n "$exec_line" ] || { echo "no Exec line in $1"; return 1; }
    echo "Exec: $exec_line"
    local home=$work/window-home
    mkdir -p "$home"
    chmod 700 "$home"
    HOME=$home XDG_RUNTIME_DIR=$home xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        $1 &
        pid=$!
        if ! timeout 30 xdotool search --sync --onlyvisible --name "^Quillmere\$" >/dev/null; then
            echo "no window named Quillmere within 30 s"; kill $pid 2>/dev/null; exit 1
        fi
        sleep 3
        kill -0 $pid 2>/dev/null || { echo "the program ended by itself"; exit 1; }
        kill $pid; wait $pid 2>/dev/null; exit 0' _ "$exec_line"
}

windows_tests
deb_tests

total=$((passed + failed))
echo
echo "$passed passed, $failed failed, $skipped skipped"
percent=100
[ $total -gt 0 ] && percent=$((passed * 100 / total))
echo "$percent% tests passed, $failed tests failed out of $total"
[ $failed -eq 0 ]
