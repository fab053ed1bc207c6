#!/usr/bin/env bash
# Builds the static libzip of the Windows executables: Debian has libzip for Linux only, so
# this takes Debian's source package of libzip and builds it with mingw-w64 over Debian's
# static mingw zlib (libz-mingw-w64-dev). The result lands in build/mingw-deps (include/,
# lib/libzip.a, lib/cmake/libzip/), where cmake/mingw-w64-x86_64.cmake looks for it; a
# second run finds it there and does nothing. Called by scripts/test-windows.sh and
# scripts/package.sh; runs on its own as well.
# The machine's apt sources need no deb-src lines: apt gets a private state in
# build/mingw-deps/apt (its own source list made from the system's, its own lists and cache)
# and the system's sources are never changed.
#   QUILLMERE_JOBS   parallel build jobs (default 2)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/deps.sh

deps=$PWD/build/mingw-deps
jobs=${QUILLMERE_JOBS:-2}
if [ -f "$deps/lib/libzip.a" ] && [ -f "$deps/lib/cmake/libzip/libzip-config.cmake" ]; then
    exit 0
fi

quillmere_ensure_packages cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
zlib_root=/usr/x86_64-w64-mingw32
for need in "$zlib_root/lib/libz.a" "$zlib_root/include/zlib.h"; do
    if [ ! -f "$need" ]; then
        echo "mingw-libzip: $need is missing (Debian package libz-mingw-w64-dev)" >&2
        exit 1
    fi
done
if ! command -v dpkg-source >/dev/null 2>&1; then
    echo "mingw-libzip: dpkg-source is missing (Debian package dpkg-dev)" >&2
    exit 1
fi

# The private apt state: deb-src entries with the URIs, suites and keys of the system's own
# deb822 sources (or of sources.list lines when there are no deb822 files).
state=$deps/apt
rm -rf "$state"
mkdir -p "$state/sources" "$state/lists/partial" "$state/cache/archives/partial"
shopt -s nullglob
system_sources=(/etc/apt/sources.list.d/*.sources)
if [ ${#system_sources[@]} -gt 0 ]; then
    sed -E 's/^Types:.*/Types: deb-src/' "${system_sources[@]}" >"$state/sources/src.sources"
else
    touch "$state/sources/src.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -nE 's/^deb[[:space:]]/deb-src /p' "$list" >>"$state/sources/src.list"
    done
fi
apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources"
             -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache"
             -o Debug::NoLocking=1 -o APT::Sandbox::User=)
echo "mingw-libzip: fetching Debian's source package of libzip"
if ! apt-get "${apt_private[@]}" update -q >"$state/update.log" 2>&1; then
    echo "mingw-libzip: apt-get update of the private source list failed:" >&2
    cat "$state/update.log" >&2
    exit 1
fi
src=$deps/src
rm -rf "$src"
mkdir -p "$src"
if ! (cd "$src" && apt-get "${apt_private[@]}" source --download-only -q libzip >"$state/source.log" 2>&1); then
    echo "mingw-libzip: apt-get source libzip failed:" >&2
    cat "$state/source.log" >&2
    exit 1
fi
dsc=("$src"/libzip_*.dsc)
if [ ${#dsc[@]} -ne 1 ]; then
    echo "mingw-libzip: expected one libzip_*.dsc in $src" >&2
    exit 1
fi
# apt has checked the files against the archive's signed lists; dpkg-source's note that it
# lacks the uploader's key goes to the log.
(cd "$src" && dpkg-source -q -x "${dsc[0]}" libzip) >"$state/extract.log" 2>&1 ||
    { cat "$state/extract.log" >&2; exit 1; }
echo "mingw-libzip: building $(basename "${dsc[0]}" .dsc) with mingw-w64"

# Only what reading zip archives needs: no tools, no tests, no other compressors; the
# traditional PKWARE and WinZip AES decryption through Windows' own crypto (bcrypt), so
# nothing beyond system DLLs is linked in.
cmake -S "$src/libzip" -B "$deps/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
    -DZLIB_LIBRARY="$zlib_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib_root/include" \
    >"$deps/configure.log" 2>&1 || { cat "$deps/configure.log" >&2; exit 1; }
cmake --build "$deps/build" -j"$jobs" >"$deps/build.log" 2>&1 || { tail -n 40 "$deps/build.log" >&2; exit 1; }
cmake --install "$deps/build" >/dev/null || exit 1
rm -rf "$state" "$src" "$deps/build"
echo "mingw-libzip: installed into $deps"
