#!/usr/bin/env bash
# Builds the suite and runs its main job on the bundled sample games:
# import the sample PGN into a new database, list it, verify it with the
# duplicates report, sort it, export it as PGN and EPD, merge it with itself,
# search it and copy the merged database without its duplicates, and build
# the opening book. Everything it writes goes to demo-out/.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

# A compiler, make and CMake: installed with apt-get when run as root,
# otherwise named in the one command to run first.
. tools/needs.sh
need_packages g++=g++ make=make cmake=cmake

# The programs, their man pages and the library alone, in a build of their
# own: no tests, no GoogleTest.
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK_TESTS=OFF >/dev/null
cmake --build build-demo -j "$jobs" >/dev/null
bin=build-demo/bin
out=demo-out
rm -rf "$out"
mkdir -p "$out"
cp sample/games.pgn "$out/sample.pgn"

step() {
  echo
  echo "==> $*"
}

step "rktext -i: import the sample PGN into a new database"
"$bin/rktext" -i "$out/sample.pgn" "$out/games"

step "rkcatalog: list the games"
"$bin/rkcatalog" "$out/games" | cat

step "rkverify -d: check every game and report duplicates"
status=0
"$bin/rkverify" -d "$out/duplicates.txt" "$out/games" || status=$?
echo "(rkverify exit status $status)"
echo "--- $out/duplicates.txt"
cat "$out/duplicates.txt"

step "rkorder: sort by year, source, round, White, Black"
"$bin/rkorder" "$out/games"
"$bin/rkcatalog" -q "$out/games" | cat

step "rktext -e: export as PGN"
"$bin/rktext" -e "$out/games.pgn" "$out/games"
head -n 30 "$out/games.pgn"
echo "... ($(grep -c '^\[White ' "$out/games.pgn" || true) games in $out/games.pgn)"

step "rkpos -e: export one EPD line per game"
"$bin/rkpos" -e "$out/games.epd" "$out/games"
head -n 5 "$out/games.epd"

step "rkjoin: merge the database with itself into a new one"
"$bin/rkjoin" -o "$out/merged" "$out/games" "$out/games"
"$bin/rkverify" -q "$out/merged" || true

step "rkfind: one search, and a copy of the merged database without duplicates"
"$bin/rkfind" -p steinitz "$out/games" | cat
"$bin/rkfind" -D -o "$out/unique" "$out/merged"
rm -f "$out/unique-dups.txt"
"$bin/rkverify" -q -d "$out/unique-dups.txt" "$out/unique" || true
echo "duplicate pairs left in $out/unique: $(($(wc -l <"$out/unique-dups.txt") - 1))"

step "rkopening: build the opening book"
"$bin/rkopening" "$out/games"
ls -l "$out/games.fbk"

echo
echo "Done: everything is in $out/"
