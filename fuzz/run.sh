#!/usr/bin/env bash
# Builds the fuzz targets (clang-14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds,
# one after another. An input that crashes a target, hangs it or breaks a
# reader's contract is kept in fuzz/regressions/<target>/, where
# hostile_replay_test replays it in every build; fuzzing then goes on for the
# rest of the target's time.
#   fuzz/run.sh 120                 every target, 120 seconds each
#   fuzz/run.sh 60 database fen     the named targets only
# The build goes to build-fuzz/ (or $RK_FUZZ_BUILD); the growing corpus stays
# in its fuzz-work/ between runs.
set -euo pipefail
secs=${1:?usage: fuzz/run.sh seconds-per-target [target...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${RK_FUZZ_BUILD:-$root/build-fuzz}
all=(database programs pgn_scan pgn_import fen epd_import list_file db_pattern)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRK_FUZZ=ON -DRK_SANITIZE=ON >/dev/null
cmake --build "$build" -j 2 --target fuzz_make_seeds $(printf 'fuzz_%s ' "${targets[@]}")

work=$build/fuzz-work
mkdir -p "$work/tmp"
# The targets' scratch directories go here, also those a crash leaves behind.
export TMPDIR=$work/tmp
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/bin/fuzz_make_seeds" "$work/seeds" "$root/sample/games.pgn" >/dev/null

# Longest input per target. Long PGN inputs reach the import's comment and
# move limits; the entries leave alone those the scanner must refuse.
max_len() {
  case $1 in
    pgn_scan) echo 8192 ;;
    pgn_import) echo 24000 ;;
    fen | db_pattern) echo 256 ;;
    database | programs) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

found=0
for t in "${targets[@]}"; do
  corpus=$work/corpus/$t
  artifacts=$work/artifacts/$t
  kept=$here/regressions/$t
  mkdir -p "$corpus" "$artifacts" "$work/seeds/$t"
  end=$((SECONDS + secs))
  echo "== fuzz_$t for ${secs}s"
  while [ $SECONDS -lt $end ]; do
    left=$((end - SECONDS))
    rc=0
    "$build/bin/fuzz_$t" -max_total_time="$left" -max_len="$(max_len "$t")" -timeout=20 \
      -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$work/seeds/$t" 2>"$work/$t.log" || rc=$?
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|ERROR|broken contract|SUMMARY" \
      "$work/$t.log" | head -8 || true
    shopt -s nullglob
    for a in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/leak-* "$artifacts"/oom-*; do
      mkdir -p "$kept"
      mv "$a" "$kept/"
      echo "kept $kept/$(basename "$a")"
      found=1
    done
    shopt -u nullglob
    [ $rc -eq 0 ] && break
  done
  rm -rf "${TMPDIR:?}"/rkhostile.*
done
[ $found -eq 0 ] && echo "no new crashing inputs" || echo "new crashing inputs kept in fuzz/regressions/"
