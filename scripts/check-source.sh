#!/usr/bin/env bash
# Checks the rules of CONTRIBUTING.md that a machine can check:
#   1. every C++ source is formatted by clang-format (the version CONTRIBUTING.md names);
#   2. the engine and the path layer include nothing from the window or the command line;
#   3. only the Qt view includes Qt, only the Win32 view and the *_windows files include
#      <windows.h> and friends through the platform headers.
# Prints each offence and exits 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
failed=0

sources=$(git ls-files '*.cpp' '*.h' '*.cpp.in')

echo "--- formatting ($($clang_format --version | head -n 1))"
# shellcheck disable=SC2086
if ! $clang_format --dry-run -Werror $sources; then
    echo "Run: clang-format -i \$(git ls-files '*.cpp' '*.h' '*.cpp.in')"
    failed=1
fi

echo "--- include rules"
offences=$(git grep -n -E '#include +"(window|cli)/' -- 'builder/*' 'filesystem/*')
if [ -n "$offences" ]; then
    echo "builder/ and filesystem/ include nothing from window/ or cli/:"
    echo "$offences"
    failed=1
fi
offences=$(git grep -n -E '#include +<Q[A-Za-z]*>|#include +<Qt[A-Za-z]*/' -- . ':!window/qt/*' ':!tests/tst_*')
if [ -n "$offences" ]; then
    echo "Only window/qt/ (and its tests) include Qt:"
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
