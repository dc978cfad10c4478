#!/usr/bin/env bash
# Runs the same jobs with two builds of the programs and compares everything
# they do: what each run prints, its exit status, and the bytes of every file
# in the run's directory afterwards. A change that should change no output (a
# refactor, a speed change) is shown by an empty difference.
#
#   bench/same_outputs.sh OLD_BIN NEW_BIN [GAMES]
#
# OLD_BIN and NEW_BIN hold the seven programs and rk_make_corpus (a build with
# -DRK_BENCH=ON). The jobs run on the bundled sample and on a generated corpus
# of GAMES games (default 10000; 0 skips it). The banner's build date and time
# are masked, as they differ between any two builds. Exit status 0 when the
# two transcripts are identical, 1 when they differ (the difference is shown),
# 2 on a usage error.
set -u
export LC_ALL=C

if [ $# -lt 2 ]; then
  echo "usage: bench/same_outputs.sh OLD_BIN NEW_BIN [GAMES]"
  exit 2
fi
old=$(cd "$1" && pwd) || exit 2
new=$(cd "$2" && pwd) || exit 2
games=${3:-10000}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rk-same.XXXXXX")
# RK_SAME_KEEP=1 keeps the transcripts (old.txt, new.txt) and run folders.
if [ -n "${RK_SAME_KEEP:-}" ]; then echo "transcripts in $work"; else trap 'rm -rf "$work"' EXIT; fi

# One job per line, run by bash in the run's directory with $B naming the
# programs' folder. Inputs: sample.pgn (the bundled games) and, for the
# corpus pass, corpus.cbf/.cbi.
sample_jobs() {
  cat <<'EOF'
$B/rkcatalog
$B/rktext
$B/rktext -e
$B/rkpos
$B/rkverify
$B/rkjoin
$B/rkorder
$B/rkopening
$B/rkcatalog -x db
$B/rkcatalog -r 5-2 db
$B/rkcatalog nosuch
$B/rktext -i sample.pgn db
$B/rktext -i -t sample.pgn testonly
$B/rktext -i -q -r 3-9 sample.pgn part
$B/rkcatalog db
$B/rkcatalog -q -r 3-7 db
$B/rkcatalog -q DB.CBF
$B/rkverify db
$B/rkverify -d dup.txt db part
$B/rkverify -q -r 2- db
$B/rkverify -f nolist db
$B/rkverify nosuch
$B/rktext -e out.pgn db
$B/rktext -e -f cb out.cb db
$B/rktext -e -s -S -q plain.pgn db
$B/rktext -e -f pgn_no_nag nonag.pgn db
$B/rktext -e -c '[' -C ']' -v '<' -V '>' -f cb delim.cb db
$B/rktext -e -a -r 2-3 out.pgn db
$B/rktext -i -q out.pgn back
$B/rktext -e -q back.pgn back
$B/rkpos -e out.epd db
$B/rkpos -e -q -l last.epd db
$B/rkpos -e -I -r 4-6 noan.epd db
$B/rkpos -i out.epd epdb
$B/rkpos -e -q epdb.epd epdb
$B/rkjoin -o joined db db
$B/rkjoin -s -o joined2 db part
$B/rkjoin -s -r 2-4 -o joined3 db
$B/rkjoin -o joined4 nosuch
$B/rkjoin -f nolist -o joined5 db
cp db.cbf s.cbf && cp db.cbi s.cbi && $B/rkorder s
$B/rkcatalog -q s
cp db.cbf k.cbf && cp db.cbi k.cbi && $B/rkorder -q -k webn k
$B/rkcatalog -q k
$B/rkorder -k zz db
$B/rkorder -f nolist
$B/rkopening db
$B/rkopening -q -e -m 5 -t joined
$B/rkopening -v -m 3 part
printf '[Event "x"]\n[White "a"]\n[Black "b"]\n[Result "1-0"]\n\n1. e4 e5 2. Ke3 1-0\n\n[Event "y"]\n[Result "0-1"]\n\n1. d4 {open 0-1\n' > bad.pgn; $B/rktext -i bad.pgn bad
$B/rktext -i -I bad.pgn bad2
$B/rktext -i sample.pgn sample.pgn
$B/rkcatalog nodir/nosuch
EOF
}

corpus_jobs() {
  cat <<'EOF'
$B/rkcatalog -q corpus
$B/rktext -e -q corpus.pgn corpus
$B/rktext -e -q -f cb corpus.cb corpus
$B/rktext -i -q corpus.pgn imported
$B/rktext -i -q -E -I corpus.pgn imported2
$B/rkverify -q corpus
$B/rkverify -q -d corpus.dup corpus
$B/rkpos -e -q corpus.epd corpus
$B/rkpos -i -q corpus.epd fromepd
$B/rkjoin -q -o joined corpus imported
$B/rkjoin -q -s -o joined2 corpus
cp corpus.cbf sorted.cbf && cp corpus.cbi sorted.cbi && $B/rkorder -q -r 1-20000 sorted
$B/rkopening -q corpus
EOF
}

# run_jobs BIN DIR JOBS: runs each job in DIR and prints the transcript.
run_jobs() {
  local bin=$1 dir=$2 jobs=$3 n=0 job status
  while IFS= read -r job; do
    n=$((n + 1))
    echo "### job $n: $job"
    (cd "$dir" && B=$bin timeout 600 bash -c "$job" </dev/null 2>&1)
    status=$?
    echo "### status $status"
    (cd "$dir" && find . -type f | sort | xargs -r md5sum)
  done <"$jobs" | sed -E 's/\[[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9:]{8}\]/[build date]/'
}

sample_jobs >"$work/sample.jobs"
corpus_jobs >"$work/corpus.jobs"
for side in old new; do
  bin=$old
  [ $side = new ] && bin=$new
  mkdir -p "$work/$side-sample"
  cp "$root/sample/games.pgn" "$work/$side-sample/sample.pgn"
  run_jobs "$bin" "$work/$side-sample" "$work/sample.jobs" >"$work/$side.txt"
  if [ "$games" != 0 ]; then
    mkdir -p "$work/$side-corpus"
    "$old/rk_make_corpus" "$games" 1 "$work/$side-corpus/corpus" >/dev/null || exit 2
    run_jobs "$bin" "$work/$side-corpus" "$work/corpus.jobs" >>"$work/$side.txt"
  fi
done

jobs_run=$(grep -c '^### job' "$work/new.txt")
if diff -u "$work/old.txt" "$work/new.txt"; then
  echo "same outputs: $jobs_run jobs, every message, status and file byte-identical"
  exit 0
fi
echo "outputs differ (see above)"
exit 1
