# Sourced by the other scripts: installs the Debian packages a step needs when they are
# missing and we may install (root, or sudo without a password). Never fails the caller:
# without the right to install it prints what is missing and the step decides what to do.

quillmere_missing_packages() {
    local pkg missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]}"
}

quillmere_ensure_packages() {
    command -v dpkg-query >/dev/null 2>&1 || return 0   # not a Debian system: nothing to do
    local missing
    missing=$(quillmere_missing_packages "$@")
    [ -z "$missing" ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        else
            echo "note: missing Debian packages (install them as root): $missing" >&2
            return 0
        fi
    fi
    echo "Installing Debian packages: $missing"
    export DEBIAN_FRONTEND=noninteractive
    if [ -z "${QUILLMERE_APT_UPDATED:-}" ]; then
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
        export QUILLMERE_APT_UPDATED=1
    fi
    # shellcheck disable=SC2086
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing >/dev/null
}

# What building the engine, the command-line program and the window needs; the window's
# tests measure the Japanese texts in a Japanese font (its lines are taller than Latin ones).
QUILLMERE_BUILD_PACKAGES=(g++ cmake make libgtest-dev libgmock-dev googletest qt6-base-dev
                          libgl-dev libzip-dev pkgconf fonts-dejavu-core fonts-noto-cjk python3)
