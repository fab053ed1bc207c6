#!/usr/bin/env bash
# Checks the rules of CONTRIBUTING.md that a machine can check:
#   1. every C++ source is formatted by clang-format (the version CONTRIBUTING.md names);
#   2. each folder includes only the folders ARCHITECTURE.md allows it;
#   3. only the Qt view includes Qt; only the Win32 view, the *_windows files and the tests
#      include <windows.h> and the other headers of the Windows API;
#   4. includes of our own headers name their folder ("filesystem/FileSystem.h").
# Prints each offence and exits 1 when there is one. CLANG_FORMAT names another binary of
# the pinned version.
set -uo pipefail
cd "$(dirname "$0")/.."

pinned_major=14 # CONTRIBUTING.md: Debian 12's clang-format
clang_format=${CLANG_FORMAT:-$(command -v clang-format-$pinned_major || echo clang-format)}
failed=0

# Another version formats some constructs otherwise, and every file would seem wrong.
version=$($clang_format --version 2>/dev/null | grep -oE '[0-9]+\.[0-9]+(\.[0-9]+)?' | head -n 1)
if [ "${version%%.*}" != "$pinned_major" ]; then
    echo "check-source: clang-format $pinned_major is needed, '$clang_format' is ${version:-missing}" >&2
    echo "(Debian package clang-format-$pinned_major; or set CLANG_FORMAT)" >&2
    exit 1
fi

sources=$(git ls-files '*.cpp' '*.h' '*.cpp.in')

echo "--- formatting ($($clang_format --version | head -n 1))"
# shellcheck disable=SC2086
if ! $clang_format --dry-run -Werror $sources; then
    echo "Run: clang-format -i \$(git ls-files '*.cpp' '*.h' '*.cpp.in')"
    failed=1
fi

echo "--- include rules"
# One row per line of ARCHITECTURE.md's table: the files of a folder, and the folders of
# ours they never include.
check_layer() { # description, pathspec, then the forbidden folders
    local what=$1 where=$2
    shift 2
    local forbidden
    forbidden=$(IFS='|'; echo "$*")
    local found
    found=$(git grep -n -E "#include +\"($forbidden)/" -- "$where")
    if [ -n "$found" ]; then
        echo "$what include nothing from: $*"
        echo "$found"
        failed=1
    fi
}
check_layer "text/ files" 'text/*' i18n filesystem builder profile app window cli
check_layer "i18n/ files" 'i18n/*' filesystem builder profile app window cli
check_layer "filesystem/ files" 'filesystem/*' i18n builder profile app window cli
check_layer "builder/store/ files" 'builder/store/*' builder/message builder/walk profile app window cli
check_layer "builder/message/ files" 'builder/message/*' builder/walk profile app window cli
check_layer "builder/walk/ files" 'builder/walk/*' profile app window cli
offences=$(git ls-files 'builder/*.cpp' 'builder/*.h' | grep -v -E '^builder/(store|message|walk)/')
if [ -n "$offences" ]; then
    echo "The engine's sources live in builder/store/, builder/message/ or builder/walk/:"
    echo "$offences"
    failed=1
fi
check_layer "profile/ files" 'profile/*' builder app window cli
check_layer "app/ files" 'app/*' window cli
check_layer "window/ files (form logic)" ':(glob)window/*.*' cli window/qt window/win32
check_layer "window/qt/ files" 'window/qt/*' cli window/win32
check_layer "window/win32/ files" 'window/win32/*' cli window/qt
check_layer "cli/ files" 'cli/*' window
offences=$(git grep -n -E '#include +<Q[A-Za-z]*>|#include +<Qt[A-Za-z]*/' -- . ':!window/qt/*' ':!tests/window/tst_*' ':!tests/window/TakeQtScreenshots.cpp')
if [ -n "$offences" ]; then
    echo "Only window/qt/ (and its tests and picture taker) include Qt:"
    echo "$offences"
    failed=1
fi
offences=$(git grep -n -i -E '#include +<(windows|shlobj|shobjidl|shellapi|commctrl|commdlg|wincodec|objbase|ole2|winver)\.h>' \
    -- '*.cpp' '*.h' ':!*_windows.cpp' ':!*_windows.h' ':!window/win32/*' ':!tests/*')
if [ -n "$offences" ]; then
    echo "Only window/win32/, the *_windows files and the tests include the Windows API:"
    echo "$offences"
    failed=1
fi
offences=$(git grep -n -E '#include +"[^/"]+\.h"' -- '*.cpp' '*.h')
if [ -n "$offences" ]; then
    echo "Includes of the project's own headers name their folder (\"filesystem/FileSystem.h\"):"
    echo "$offences"
    failed=1
fi

[ "$failed" -eq 0 ] && echo "source checks passed"
exit "$failed"
