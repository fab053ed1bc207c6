#!/usr/bin/env bash
# Builds every package of Quillmere that this machine can build into dist/, with a
# SHA-256 checksum file (dist/SHA256SUMS) beside them, and says what it skipped and why:
#   Quillmere-<version>-win64-setup.exe  Windows installer (mingw-w64 cross build, NSIS)
#   Quillmere-<version>-win64.zip        portable Windows zip (the same files, no installer)
#   quillmere_<version>_<arch>.deb       Debian package (Qt 6 window, dpkg-shlibdeps)
# All of them are made by CPack from the install rules of the one CMake project
# (cmake/QuillmereInstall.cmake, cmake/QuillmerePackaging.cmake). Missing Debian packages
# are installed first when run as root or with sudo.
#   QUILLMERE_PACKAGES  which to build: "windows deb" (default: both)
#   QUILLMERE_JOBS      parallel build jobs (default 2)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/deps.sh

wanted=${QUILLMERE_PACKAGES:-"windows deb"}
jobs=${QUILLMERE_JOBS:-2}
dist=dist
built=()
skipped=()
failed=()
cmake_options=()

have() { command -v "$1" >/dev/null 2>&1; }

# Configures (with the options in the array cmake_options) and builds one build directory,
# then runs CPack with the given generators. Copies the packages named by the remaining
# arguments (globs, relative to the package folder) into dist/.
make_packages() { # build-dir generators package-globs...
    local build=$1 generators=$2
    shift 2
    # Warnings fail the build here as in the presets of the other scripts.
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF \
        -DQUILLMERE_BUILD_BENCH=OFF -DQUILLMERE_WERROR=ON "${cmake_options[@]}" >/dev/null || return 1
    cmake --build "$build" -j"$jobs" || return 1
    rm -rf "$build/packages"
    (cd "$build" && cpack -G "$generators") || return 1
    local pattern file
    for pattern in "$@"; do
        for file in "$build"/packages/$pattern; do
            [ -f "$file" ] || { echo "package.sh: CPack made no $pattern" >&2; return 1; }
            cp "$file" "$dist/"
            built+=("$(basename "$file")")
        done
    done
}

windows_packages() {
    quillmere_ensure_packages cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev nsis
    local tool
    for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres makensis; do
        if ! have "$tool"; then
            skipped+=("Windows installer and zip: no $tool (Debian packages g++-mingw-w64-x86-64-posix, nsis)")
            return 0
        fi
    done
    echo "=== Windows installer and portable zip ==="
    if ! QUILLMERE_JOBS=$jobs bash scripts/mingw-libzip.sh; then
        failed+=("Windows installer and zip (no static libzip for mingw-w64)")
        return 0
    fi
    cmake_options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
                   -DQUILLMERE_BUILD_WINDOW=ON -DQUILLMERE_WINDOW_TOOLKIT=Win32)
    make_packages build/package-windows "ZIP;External" \
        "Quillmere-*-win64-setup.exe" "Quillmere-*-win64.zip" ||
        failed+=("Windows installer and zip")
}

deb_package() {
    if ! have dpkg-query; then
        skipped+=("Debian package: not a Debian system")
        return 0
    fi
    quillmere_ensure_packages "${QUILLMERE_BUILD_PACKAGES[@]}" dpkg-dev
    if ! have dpkg-shlibdeps; then
        skipped+=("Debian package: no dpkg-shlibdeps (Debian package dpkg-dev)")
        return 0
    fi
    if [ -n "$(quillmere_missing_packages qt6-base-dev)" ]; then
        skipped+=("Debian package: no Qt 6 for the window (Debian package qt6-base-dev)")
        return 0
    fi
    echo "=== Debian package ==="
    # Debian's hardening flags, as a Debian build of the package would use them.
    local flags=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get)
    cmake_options=(-DQUILLMERE_BUILD_WINDOW=ON
                   -DCMAKE_CXX_FLAGS="$("${flags[@]}" CPPFLAGS) $("${flags[@]}" CXXFLAGS)"
                   -DCMAKE_EXE_LINKER_FLAGS="$("${flags[@]}" LDFLAGS)")
    make_packages build/package-linux DEB "quillmere_*.deb" || failed+=("Debian package")
}

rm -rf "$dist"
mkdir -p "$dist"
for what in $wanted; do
    case $what in
    windows) windows_packages ;;
    deb) deb_package ;;
    *) echo "package.sh: unknown package kind: $what" >&2 && failed+=("$what") ;;
    esac
done

if [ ${#built[@]} -gt 0 ]; then
    (cd "$dist" && sha256sum -- "${built[@]}" >SHA256SUMS)
fi

echo
echo "=== packages in $dist/ ==="
for file in "${built[@]}"; do
    printf '%10s  %s\n' "$(stat -c %s "$dist/$file")" "$file"
done
[ ${#built[@]} -gt 0 ] && echo "checksums: $dist/SHA256SUMS"
for reason in "${skipped[@]}"; do
    echo "skipped: $reason"
done
for what in "${failed[@]}"; do
    echo "FAILED: $what"
done
[ ${#failed[@]} -eq 0 ]
