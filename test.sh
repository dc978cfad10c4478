#!/usr/bin/env bash
# Builds the suite and runs every test: once in a normal build (build/), once
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
#   ./test.sh          both builds
#   ./test.sh --fast   the normal build only
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

# What the build and the tests need: a compiler, make, CMake, GoogleTest,
# pkg-config (the install test builds with it), and node with npm for
# chess.js, the independent PGN reader the export tests check our PGN with.
# Installed with apt-get when run as root, otherwise named in the one command
# to run first.
. tools/needs.sh
need_packages g++=g++ make=make cmake=cmake dpkg:libgtest-dev=libgtest-dev node=nodejs npm=npm \
  pkg-config=pkg-config

# chess.js itself, from npm, once: under /opt when run as root, else in .deps/.
if [ -z "${CHESSJS_DIR:-}" ]; then
  prefix=/opt/rk-chessjs
  [ "$(id -u)" -eq 0 ] || prefix=$PWD/.deps/chessjs
  if [ ! -f "$prefix/node_modules/chess.js/package.json" ]; then
    mkdir -p "$prefix"
    npm install --prefix "$prefix" --no-audit --no-fund --no-package-lock \
      --loglevel=error chess.js@1 >/dev/null ||
      echo "warning: chess.js could not be installed; the PGN cross-check test will be skipped" >&2
  fi
  if [ -f "$prefix/node_modules/chess.js/package.json" ]; then
    export CHESSJS_DIR=$prefix/node_modules/chess.js
    # Installed, so the check must run: a test that cannot find it fails.
    export RK_REQUIRE_CHESSJS=1
  fi
fi

# Builds and tests in one build folder; prints how long each half took, so
# that a slowdown is seen when it happens.
run() {
  local dir=$1; shift
  local start=$SECONDS
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local built=$SECONDS
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
  echo "$dir: build $((built - start)) s, tests $((SECONDS - built)) s"
}

run build
if [ "${1:-}" != "--fast" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run build-asan -DRK_SANITIZE=ON
fi
echo "all tests passed in $SECONDS s"
