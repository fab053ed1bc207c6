#!/usr/bin/env bash
# Builds Quillmere and starts the window program. Without a display it converts the
# bundled sample tree with the command-line program instead and shows the result.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quillmere_ensure_packages "${QUILLMERE_BUILD_PACKAGES[@]}"

build=build/release # binaryDir of the preset linux-release
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j"$(nproc)" --target quillmere quillmere-convert

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/window/qt/quillmere"
fi

echo "No display found: converting the sample tree with quillmere-convert instead."
out=$(mktemp -d)
"$build/cli/quillmere-convert" samples/mail "$out" --name Samples
echo
echo "Result in $out:"
(cd "$out" && find . | sort)
