#!/usr/bin/env bash
# Whole-suite benchmark: builds the suite (Release, RK_BENCH=ON) into
# build-bench, makes a deterministic corpus per size with rk_make_corpus, times
# every program on it, and times pgn-extract and Scid on the same PGN for the
# jobs they have in common. The sorter also runs alone on larger corpora, on
# random and on already sorted input. A measurement, not a test: nothing
# passes or fails on a time.
#
#   bench/run.sh [sizes...]        default sizes: 1000 10000
#
# Settings from the environment:
#   RK_BENCH_SEED     corpus seed (default 1)
#   RK_BENCH_TIMEOUT  seconds one run of a job may take (default 300)
#   RK_BENCH_REPEATS  runs per job, the median is shown (default 3 below 10000
#                     games, else 1)
#   RK_BENCH_DIR      where the corpora and outputs go (default build-bench/bench-run)
#   RK_BENCH_NO_BUILD set to 1 to use the binaries already in build-bench/bin
#   RK_BENCH_SORT_SIZES  sizes at which only the sorter runs (default
#                     "60000 200000"; empty for none)
#   RK_BENCH_ORDER_BEFORE  another rkorder binary (an older build) timed on
#                     the same inputs beside the sorter
set -u
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
bin=$build/bin
work=${RK_BENCH_DIR:-$build/bench-run}
seed=${RK_BENCH_SEED:-1}
timeout_s=${RK_BENCH_TIMEOUT:-300}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)
read -r -a sort_sizes <<<"${RK_BENCH_SORT_SIZES-60000 200000}"
order_before=${RK_BENCH_ORDER_BEFORE:-}
for n in "${sizes[@]}" "${sort_sizes[@]}"; do
  case $n in
    '' | *[!0-9]* | 0) echo "usage: bench/run.sh [sizes...]   (sizes are game counts, e.g. 1000 10000)"; exit 1 ;;
  esac
done
if [ -n "$order_before" ] && [ ! -x "$order_before" ]; then
  echo "RK_BENCH_ORDER_BEFORE=$order_before is no program; stopping"
  exit 1
fi
# Every size once, in ascending order; "full" sizes run every job, the others
# only the sorter.
declare -A full_size
for n in "${sizes[@]}"; do full_size[$n]=1; done
mapfile -t all_sizes < <(printf '%s\n' "${sizes[@]}" "${sort_sizes[@]}" | sort -n -u)

programs=(rkcatalog rktext rkverify rkjoin rkpos rkorder rkopening rkfind)
# The position rkfind -P and pgn-extract look for: after 1.e4, which the
# corpus's random games reach often enough to be counted.
find_fen='rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1'
# The materials rkfind -M and pgn-extract -z look for: the queens off, common
# in the corpus, and rook endings (one rook a side, no other piece), rare, so
# that most games are left early. rkfind's /5 asks for 5 positions in a row;
# pgn-extract's leading 4 for the material before more than 4 moves, the
# nearest of its runs (it does not count a game's last position).
material_queens_off='Q=0 q=0/5'
material_rook_ending='Q=0 q=0 R=1 r=1 B=0 b=0 N=0 n=0/5'
pe_queens_off='4 q0r*b*n*p* q0r*b*n*p*'
pe_rook_ending='4 q0r1b0n0p* q0r1b0n0p*'
mkdir -p "$work"
log=$work/build.log

# ---------------------------------------------------------------- tools
have_root_apt() { [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; }

if [ ! -x /usr/bin/time ]; then
  if have_root_apt; then
    echo "installing the Debian package time"
    apt-get install -y time >>"$log" 2>&1 || { apt-get update >>"$log" 2>&1 && apt-get install -y time >>"$log" 2>&1; }
  fi
  if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is missing and could not be installed (Debian package time); stopping"
    exit 1
  fi
fi

find_pgn_extract() {
  command -v pgn-extract 2>/dev/null && return
  [ -x /usr/games/pgn-extract ] && echo /usr/games/pgn-extract
}
pgn_extract=$(find_pgn_extract)
if [ -z "$pgn_extract" ] && have_root_apt; then
  echo "installing the Debian package pgn-extract"
  apt-get install -y pgn-extract >>"$log" 2>&1 || { apt-get update >>"$log" 2>&1 && apt-get install -y pgn-extract >>"$log" 2>&1; }
  pgn_extract=$(find_pgn_extract)
fi
[ -z "$pgn_extract" ] && echo "pgn-extract is not installed and could not be installed: its rows are left out"

find_polyglot() {
  command -v polyglot 2>/dev/null && return
  [ -x /usr/games/polyglot ] && echo /usr/games/polyglot
}
polyglot=$(find_polyglot)
if [ -z "$polyglot" ] && have_root_apt; then
  echo "installing the Debian package polyglot"
  apt-get install -y polyglot >>"$log" 2>&1 || true
  polyglot=$(find_polyglot)
fi
[ -z "$polyglot" ] && echo "polyglot is not installed and could not be installed: its row is left out"

# Scid's Tcl interpreter runs bench/scid_pgn.tcl, without a display.
find_tkscid() {
  command -v tkscid 2>/dev/null && return
  [ -x /usr/games/tkscid ] && echo /usr/games/tkscid
}
tkscid=$(find_tkscid)
if [ -z "$tkscid" ] && have_root_apt; then
  echo "installing the Debian package scid"
  apt-get install -y scid >>"$log" 2>&1 || { apt-get update >>"$log" 2>&1 && apt-get install -y scid >>"$log" 2>&1; }
  tkscid=$(find_tkscid)
fi
[ -z "$tkscid" ] && echo "scid is not installed and could not be installed: its rows are left out"

# ---------------------------------------------------------------- build
declare -A built
if [ "${RK_BENCH_NO_BUILD:-0}" != 1 ]; then
  echo "building into $build (log: $log)"
  if ! cmake -S "$root" -B "$build" -DRK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >>"$log" 2>&1; then
    echo "configuring failed; see $log"
    exit 1
  fi
  # One target at a time, so that a program that does not build yet leaves
  # the others measurable.
  for t in rk_make_corpus "${programs[@]}"; do
    if cmake --build "$build" -j2 --target "$t" >>"$log" 2>&1; then
      built[$t]=1
    else
      echo "  $t: not built"
      rm -f "$bin/$t"  # never measure a stale binary
    fi
  done
else
  for t in rk_make_corpus "${programs[@]}"; do [ -x "$bin/$t" ] && built[$t]=1; done
fi
if [ -z "${built[rk_make_corpus]:-}" ]; then
  echo "rk_make_corpus did not build: nothing to measure"
  exit 1
fi

# ---------------------------------------------------------------- measuring
declare -A r_sec r_kb r_note   # keyed "size|job"
jobs_in_order=()

# measure SIZE JOB PREP CMD...: runs PREP (not timed) and then CMD under
# /usr/bin/time, REPEATS times, and keeps the run with the median time. The
# wall time is taken with the shell's microsecond clock around the run (it
# includes a millisecond or two of process start); the peak resident memory
# is the one /usr/bin/time reports for CMD. Standard output and error of CMD
# go to JOB's log file in the size's folder (job_log).
job_log() { echo "$dir/logs/$(echo "$1" | tr -c 'A-Za-z0-9\n' '_').log"; }

measure() {
  local size=$1 job=$2 prep=$3
  shift 3
  local key="$size|$job" tf="$dir/time.out" out
  out=$(job_log "$job")
  [ -z "${seen[$job]:-}" ] && { seen[$job]=1; jobs_in_order+=("$job"); }
  local runs=() i rc t0 t1 sec kb
  for ((i = 0; i < repeats; i++)); do
    eval "$prep"
    : >"$tf"
    t0=$EPOCHREALTIME
    # timeout signals its whole process group, so a run that takes too long
    # ends together with /usr/bin/time.
    timeout "$timeout_s" /usr/bin/time -f "%e %M" -o "$tf" "$@" >>"$out" 2>&1
    rc=$?
    t1=$EPOCHREALTIME
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
      r_note[$key]="timeout (${timeout_s} s)"
      return
    fi
    kb=$(tail -n 1 "$tf" | awk '{print $2}')
    sec=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    runs+=("$sec ${kb:-0} $rc")
  done
  local mid
  mid=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n "$(((${#runs[@]} + 1) / 2))p")
  read -r sec kb rc <<<"$mid"
  r_sec[$key]=$sec
  r_kb[$key]=$kb
  if [ "$rc" != 0 ]; then
    # The program's last line usually says why.
    local why
    why=$(tr '\r' '\n' <"$out" | grep -v '^[[:space:]]*$' | tail -n 1 | cut -c1-70)
    r_note[$key]="exit status $rc${why:+: $why}"
  fi
  return 0
}

skip() {  # skip SIZE JOB NOTE
  [ -z "${seen[$2]:-}" ] && { seen[$2]=1; jobs_in_order+=("$2"); }
  r_note["$1|$2"]=$3
}

add_note() { r_note["$1|$2"]="${r_note["$1|$2"]:+${r_note["$1|$2"]}; }$3"; }

have() { [ -n "${built[$1]:-}" ]; }

# Games in a database: index entry 0 minus 1.
db_games() {
  [ -f "$1.cbi" ] || { echo 0; return; }
  od -An -tu1 -N4 "$1.cbi" | awk '{ print ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) - 1 }'
}

rmdb() { for d in "$@"; do rm -f "$d.cbf" "$d.cbi"; done; }

# The sorter on the corpus (random order), then on its own output (sorted
# input: the common case of re-sorting after a few games were added). The
# second sort must leave every byte as it was, since equal keys keep their
# order; the note says whether it did. With RK_BENCH_ORDER_BEFORE the other
# binary sorts the same two inputs.
sorter_jobs() {
  local size=$1 p=$bin/rkorder
  if ! have rkorder; then
    skip "$size" "rkorder (sort ysrwb)" "not built"
    skip "$size" "rkorder, sorted input" "not built"
    return
  fi
  # On copies, in folders of their own: the sorter keeps its hidden copy beside them.
  mkdir -p order order_sorted
  measure "$size" "rkorder (sort ysrwb)" "rm -f order/*; cp corpus.cbf order/sorted.cbf; cp corpus.cbi order/sorted.cbi" \
    "$p" -q order/sorted
  [ -f order/sorted.cbi ] || return
  cp order/sorted.cbf sorted_input.cbf
  cp order/sorted.cbi sorted_input.cbi
  measure "$size" "rkorder, sorted input" \
    "rm -f order_sorted/*; cp sorted_input.cbf order_sorted/sorted.cbf; cp sorted_input.cbi order_sorted/sorted.cbi" \
    "$p" -q order_sorted/sorted
  if cmp -s sorted_input.cbf order_sorted/sorted.cbf && cmp -s sorted_input.cbi order_sorted/sorted.cbi; then
    add_note "$size" "rkorder, sorted input" "bytes unchanged"
  else
    add_note "$size" "rkorder, sorted input" "bytes changed"
  fi
  if [ -n "$order_before" ]; then
    measure "$size" "rkorder before (random)" "rm -f order/*; cp corpus.cbf order/sorted.cbf; cp corpus.cbi order/sorted.cbi" \
      "$order_before" -q order/sorted
    measure "$size" "rkorder before (sorted input)" \
      "rm -f order_sorted/*; cp sorted_input.cbf order_sorted/sorted.cbf; cp sorted_input.cbi order_sorted/sorted.cbi" \
      "$order_before" -q order_sorted/sorted
  fi
}

declare -A seen
for size in "${all_sizes[@]}"; do
  repeats=${RK_BENCH_REPEATS:-$([ "$size" -lt 10000 ] && echo 3 || echo 1)}
  dir=$work/$size
  rm -rf "$dir"
  mkdir -p "$dir/logs"
  cd "$dir" || exit 1
  echo "size $size: making the corpus and running the jobs ($repeats run(s) each, timeout ${timeout_s} s)"

  old_repeats=$repeats
  repeats=1
  measure "$size" "rk_make_corpus (corpus maker)" "" "$bin/rk_make_corpus" "$size" "$seed" corpus
  repeats=$old_repeats
  if [ ! -f corpus.cbi ]; then
    echo "  the corpus could not be made; see $dir/logs"
    continue
  fi
  add_note "$size" "rk_make_corpus (corpus maker)" "$(ls -l corpus.cbf | awk '{ printf "%.1f MB", $5 / 1048576 }')"
  if [ -z "${full_size[$size]:-}" ]; then
    sorter_jobs "$size"
    continue
  fi

  p="$bin/rkcatalog"
  if have rkcatalog; then measure "$size" "rkcatalog" "" sh -c "exec '$p' -q corpus >/dev/null"
  else skip "$size" "rkcatalog" "not built"; fi

  p="$bin/rkfind"
  if have rkfind; then
    # Beside the lister: a players search prints the lines of the games it selects.
    measure "$size" "rkfind -p (players)" "" sh -c "exec '$p' -q -p an corpus >/dev/null"
    measure "$size" "rkfind -P (position)" "" "$p" -q -n -P "$find_fen" corpus
    add_note "$size" "rkfind -P (position)" "$(tail -n 1 "$(job_log "rkfind -P (position)")") games"
    measure "$size" "rkfind -M (queens off)" "" "$p" -q -n -M "$material_queens_off" corpus
    add_note "$size" "rkfind -M (queens off)" "$(tail -n 1 "$(job_log "rkfind -M (queens off)")") games"
    measure "$size" "rkfind -M (rook endings)" "" "$p" -q -n -M "$material_rook_ending" corpus
    add_note "$size" "rkfind -M (rook endings)" "$(tail -n 1 "$(job_log "rkfind -M (rook endings)")") games"
    measure "$size" "rkfind -D -n (duplicates out)" "" sh -c "exec '$p' -q -n -D corpus >/dev/null"
  else
    skip "$size" "rkfind -p (players)" "not built"
    skip "$size" "rkfind -P (position)" "not built"
    skip "$size" "rkfind -M (queens off)" "not built"
    skip "$size" "rkfind -M (rook endings)" "not built"
    skip "$size" "rkfind -D -n (duplicates out)" "not built"
  fi

  if have rktext; then
    measure "$size" "rktext -e (export PGN)" "rm -f corpus.pgn" "$bin/rktext" -q -e corpus.pgn corpus
    add_note "$size" "rktext -e (export PGN)" "$(ls -l corpus.pgn 2>/dev/null | awk '{ printf "%.1f MB", $5 / 1048576 }')"
    # The same export in one thread; the note says whether its bytes are the
    # bytes of the run with the default number of threads.
    measure "$size" "rktext -e -j 1 (one thread)" "rm -f corpus_j1.pgn" "$bin/rktext" -q -j 1 -e corpus_j1.pgn corpus
    if cmp -s corpus.pgn corpus_j1.pgn; then same_bytes="same bytes"; else same_bytes="BYTES DIFFER"; fi
    add_note "$size" "rktext -e -j 1 (one thread)" "$same_bytes as with $(nproc) cores"
    measure "$size" "rktext -i (import PGN)" "rmdb imported" "$bin/rktext" -q -i corpus.pgn imported
    add_note "$size" "rktext -i (import PGN)" "$(db_games imported) games"
    # The same import in one thread; the note says whether the database's
    # bytes are those of the run with the default number of threads.
    measure "$size" "rktext -i -j 1 (one thread)" "rmdb imported_j1" "$bin/rktext" -q -j 1 -i corpus.pgn imported_j1
    if cmp -s imported.cbf imported_j1.cbf && cmp -s imported.cbi imported_j1.cbi; then
      same_bytes="same bytes"
    else
      same_bytes="BYTES DIFFER"
    fi
    add_note "$size" "rktext -i -j 1 (one thread)" "$same_bytes as with $(nproc) cores"
  else
    skip "$size" "rktext -e (export PGN)" "not built"
    skip "$size" "rktext -e -j 1 (one thread)" "not built"
    skip "$size" "rktext -i (import PGN)" "not built"
    skip "$size" "rktext -i -j 1 (one thread)" "not built"
  fi

  if have rkverify; then
    measure "$size" "rkverify" "" "$bin/rkverify" -q corpus
    measure "$size" "rkverify -d (duplicates)" "rm -f dups.txt" "$bin/rkverify" -q -d dups.txt corpus
    [ -f dups.txt ] && add_note "$size" "rkverify -d (duplicates)" "$(($(wc -l <dups.txt) - 1)) pairs"
  else
    skip "$size" "rkverify" "not built"
    skip "$size" "rkverify -d (duplicates)" "not built"
  fi

  if have rkjoin; then
    measure "$size" "rkjoin (fast merge)" "rmdb joined" "$bin/rkjoin" -q -o joined corpus
    measure "$size" "rkjoin -s (slow merge)" "rmdb joined_s" "$bin/rkjoin" -q -s -o joined_s corpus
  else
    skip "$size" "rkjoin (fast merge)" "not built"
    skip "$size" "rkjoin -s (slow merge)" "not built"
  fi

  if have rkpos; then measure "$size" "rkpos -e (export EPD)" "rm -f corpus.epd" "$bin/rkpos" -q -e corpus.epd corpus
  else skip "$size" "rkpos -e (export EPD)" "not built"; fi

  sorter_jobs "$size"

  if have rkopening; then measure "$size" "rkopening (book, 10 moves)" "rm -f corpus.fbk" "$bin/rkopening" -q corpus
  else skip "$size" "rkopening (book, 10 moves)" "not built"; fi

  measure "$size" "cp of the games file" "rm -f copy.cbf" cp corpus.cbf copy.cbf

  # Polyglot's make-book builds a book from the same games as PGN. It cannot
  # read games from set-up positions, which rkopening skips anyway.
  if [ -n "$polyglot" ] && [ -f corpus.pgn ]; then
    awk '/^\[Event /{ if (game != "" && !fen) printf "%s", game; game = ""; fen = 0 }
         /^\[FEN /{ fen = 1 } { game = game $0 "\n" }
         END { if (game != "" && !fen) printf "%s", game }' corpus.pgn >corpus_nofen.pgn
    measure "$size" "polyglot make-book" "rm -f book.bin" "$polyglot" make-book -pgn corpus_nofen.pgn -bin book.bin
  else
    skip "$size" "polyglot make-book" "$([ -n "$polyglot" ] && echo "no PGN (rktext not built)" || echo "not installed")"
  fi

  if [ -n "$tkscid" ] && [ -f corpus.pgn ]; then
    measure "$size" "scid import PGN" "rm -f scid.si4 scid.sg4 scid.sn4" "$tkscid" "$root/bench/scid_pgn.tcl" import corpus.pgn scid
    [ -f scid.si4 ] && add_note "$size" "scid import PGN" "$(grep -o '^[0-9]* games imported' "$(job_log "scid import PGN")" | tail -n 1)"
    measure "$size" "scid export PGN" "rm -f scid.pgn" "$tkscid" "$root/bench/scid_pgn.tcl" export scid scid.pgn
    add_note "$size" "scid export PGN" "$(ls -l scid.pgn 2>/dev/null | awk '{ printf "%.1f MB", $5 / 1048576 }')"
  else
    why="not installed"
    [ -n "$tkscid" ] && why="no PGN (rktext not built)"
    skip "$size" "scid import PGN" "$why"
    skip "$size" "scid export PGN" "$why"
  fi

  if [ -n "$pgn_extract" ] && [ -f corpus.pgn ]; then
    measure "$size" "pgn-extract -r (read+check)" "" "$pgn_extract" -r -s corpus.pgn
    # Anything but its closing count is a complaint about the corpus PGN.
    if grep -qv '^Games: [0-9]*$' <(tr '\r' '\n' <"$(job_log "pgn-extract -r (read+check)")" | sed 's/Games: [0-9]*/&\n/g' | grep -v '^$'); then
      add_note "$size" "pgn-extract -r (read+check)" "diagnostics: see $(job_log "pgn-extract -r (read+check)")"
    else
      add_note "$size" "pgn-extract -r (read+check)" "no diagnostics"
    fi
    measure "$size" "pgn-extract (check+rewrite)" "rm -f pe.pgn" "$pgn_extract" -s -o pe.pgn corpus.pgn
    measure "$size" "pgn-extract -D (duplicates)" "rm -f pe_unique.pgn" "$pgn_extract" -s -D -o pe_unique.pgn corpus.pgn
    [ -f pe_unique.pgn ] && add_note "$size" "pgn-extract -D (duplicates)" "$((size - $(grep -c '^\[Event ' pe_unique.pgn))) games dropped"
    # A FEN tag in a tag file matches the games that reach the position.
    printf 'FEN "%s"\n' "$find_fen" >fen_tags.txt
    measure "$size" "pgn-extract -t FEN (position)" "rm -f pe_fen.pgn" "$pgn_extract" -s -t fen_tags.txt -o pe_fen.pgn corpus.pgn
    [ -f pe_fen.pgn ] && add_note "$size" "pgn-extract -t FEN (position)" "$(grep -c '^\[Event ' pe_fen.pgn) games"
    # A material file: the run's length, then White's pieces and Black's.
    printf '%s\n' "$pe_queens_off" >queens_off.txt
    measure "$size" "pgn-extract -z (queens off)" "rm -f pe_queens_off.pgn" "$pgn_extract" -s -z queens_off.txt -o pe_queens_off.pgn corpus.pgn
    [ -f pe_queens_off.pgn ] && add_note "$size" "pgn-extract -z (queens off)" "$(grep -c '^\[Event ' pe_queens_off.pgn) games"
    printf '%s\n' "$pe_rook_ending" >rook_ending.txt
    measure "$size" "pgn-extract -z (rook endings)" "rm -f pe_rook_ending.pgn" "$pgn_extract" -s -z rook_ending.txt -o pe_rook_ending.pgn corpus.pgn
    [ -f pe_rook_ending.pgn ] && add_note "$size" "pgn-extract -z (rook endings)" "$(grep -c '^\[Event ' pe_rook_ending.pgn) games"
  else
    why="not installed"
    [ -n "$pgn_extract" ] && why="no PGN (rktext not built)"
    skip "$size" "pgn-extract -r (read+check)" "$why"
    skip "$size" "pgn-extract (check+rewrite)" "$why"
    skip "$size" "pgn-extract -D (duplicates)" "$why"
    skip "$size" "pgn-extract -t FEN (position)" "$why"
    skip "$size" "pgn-extract -z (queens off)" "$why"
    skip "$size" "pgn-extract -z (rook endings)" "$why"
  fi
done

# ---------------------------------------------------------------- report
echo
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); seed $seed"
printf '%-32s %8s %10s %12s %10s  %s\n' "program/job" "size" "seconds" "games/s" "peak KB" "note"
for size in "${all_sizes[@]}"; do
  for job in "${jobs_in_order[@]}"; do
    key="$size|$job"
    sec=${r_sec[$key]:-}
    note=${r_note[$key]:-}
    if [ -n "$sec" ]; then
      gps=$(awk -v n="$size" -v s="$sec" 'BEGIN { if (s < 0.001) s = 0.001; printf "%.0f", n / s }')
      printf '%-32s %8s %10s %12s %10s  %s\n' "$job" "$size" "$sec" "$gps" "${r_kb[$key]}" "$note"
    elif [ -n "$note" ]; then
      printf '%-32s %8s %10s %12s %10s  %s\n' "$job" "$size" "-" "-" "-" "$note"
    fi
  done
done

ratio() {  # ratio SIZE LABEL RK_JOB PEER_JOB
  local a=${r_sec["$1|$3"]:-} b=${r_sec["$1|$4"]:-} ka=${r_kb["$1|$3"]:-} kb=${r_kb["$1|$4"]:-}
  # A run that failed did not do the job: no ratio.
  case "${r_note["$1|$3"]:-} ${r_note["$1|$4"]:-}" in *"exit status"*) a= ;; esac
  if [ -z "$a" ] || [ -z "$b" ]; then
    printf '%-8s %-52s %10s %10s\n' "$1" "$2" "-" "-"
    return
  fi
  awk -v s="$1" -v l="$2" -v a="$a" -v b="$b" -v ka="$ka" -v kb="$kb" 'BEGIN {
    if (b < 0.001) b = 0.001; if (a < 0.001) a = 0.001
    printf "%-8s %-52s %10.2f %10.2f\n", s, l, a / b, (kb > 0 ? ka / kb : 0) }'
}

echo
echo "ratios rk / peer (time: above 1 means rk is slower; memory: peak KB over peak KB)"
printf '%-8s %-52s %10s %10s\n' "size" "comparison" "time" "memory"
for size in "${all_sizes[@]}"; do
  if [ -z "${full_size[$size]:-}" ]; then
    ratio "$size" "rkorder sorted input / random input" "rkorder, sorted input" "rkorder (sort ysrwb)"
    if [ -n "$order_before" ]; then
      ratio "$size" "rkorder / rkorder before, random input" "rkorder (sort ysrwb)" "rkorder before (random)"
      ratio "$size" "rkorder / rkorder before, sorted input" "rkorder, sorted input" "rkorder before (sorted input)"
    fi
    continue
  fi
  ratio "$size" "rktext -i / pgn-extract check+rewrite" "rktext -i (import PGN)" "pgn-extract (check+rewrite)"
  ratio "$size" "rktext -i -j 1 / pgn-extract check+rewrite" "rktext -i -j 1 (one thread)" "pgn-extract (check+rewrite)"
  ratio "$size" "rktext -i / scid import" "rktext -i (import PGN)" "scid import PGN"
  ratio "$size" "rktext -e / scid export" "rktext -e (export PGN)" "scid export PGN"
  ratio "$size" "rktext -e -j 1 / scid export" "rktext -e -j 1 (one thread)" "scid export PGN"
  ratio "$size" "rktext -e / rktext -e -j 1" "rktext -e (export PGN)" "rktext -e -j 1 (one thread)"
  ratio "$size" "rktext -e / pgn-extract check+rewrite" "rktext -e (export PGN)" "pgn-extract (check+rewrite)"
  ratio "$size" "rkverify / pgn-extract -r (read+check)" "rkverify" "pgn-extract -r (read+check)"
  ratio "$size" "rkverify -d / pgn-extract -D" "rkverify -d (duplicates)" "pgn-extract -D (duplicates)"
  ratio "$size" "rkfind -p / rkcatalog" "rkfind -p (players)" "rkcatalog"
  ratio "$size" "rkfind -P / pgn-extract -t FEN" "rkfind -P (position)" "pgn-extract -t FEN (position)"
  ratio "$size" "rkfind -M / pgn-extract -z, queens off" "rkfind -M (queens off)" "pgn-extract -z (queens off)"
  ratio "$size" "rkfind -M / pgn-extract -z, rook endings" "rkfind -M (rook endings)" "pgn-extract -z (rook endings)"
  ratio "$size" "rkjoin fast merge / cp of the games file" "rkjoin (fast merge)" "cp of the games file"
  ratio "$size" "rkopening / polyglot make-book" "rkopening (book, 10 moves)" "polyglot make-book"
  ratio "$size" "rkorder sorted input / random input" "rkorder, sorted input" "rkorder (sort ysrwb)"
  if [ -n "$order_before" ]; then
    ratio "$size" "rkorder / rkorder before, random input" "rkorder (sort ysrwb)" "rkorder before (random)"
    ratio "$size" "rkorder / rkorder before, sorted input" "rkorder, sorted input" "rkorder before (sorted input)"
  fi
done
echo
echo "outputs and per-job logs: $work"
