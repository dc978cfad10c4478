#!/usr/bin/env bash
# Builds the suite and runs every test: once in a normal build (build/), once
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
#   ./test.sh          both builds
#   ./test.sh --fast   the normal build only
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

# The independent PGN reader (chess.js) used by the export tests, when it is
# installed where the CI script puts it.
if [ -z "${CHESSJS_DIR:-}" ] && [ -f /opt/rk-chessjs/node_modules/chess.js/package.json ]; then
  export CHESSJS_DIR=/opt/rk-chessjs/node_modules/chess.js
fi

run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run build
if [ "${1:-}" != "--fast" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run build-asan -DRK_SANITIZE=ON
fi
echo "all tests passed"
