// Generated databases for the duplicate finder's tests and for timing it.
//
// A dense corpus draws its main lines from a few list positions, so that many
// games are copies, starts or continuations of earlier ones, and mixes in
// everything the search treats specially: variations (nested, one at the very
// start, one left open at the end), annotation bits, defect bytes 0 and 128
// on the main line, games without moves or with nothing but a variation,
// deleted and set-up games, games with and without ECO code and year, and
// games that cannot be read (checksum error, index entry beyond the file,
// the games file cut inside the last games).
//
// A legal corpus holds random legal games of ordinary length from the initial
// position with ECO codes and years, some of them copied or cut short, and a
// few variations: a database of the kind users keep, for timing.
#pragma once

#include <cstdint>
#include <string>

struct dup_corpus_options {
  uint32_t games = 1000;
  uint64_t seed = 1;
  bool legal = false;              // random legal games instead of the dense mix
  int alphabet = 3;                // dense: main-line moves are list positions 1..alphabet
  int damaged_per_mille = 20;      // games made unreadable after writing
  bool cut_end = false;            // cut the games file inside one of the last games
  bool first_without_eco = false;  // game 1 has no ECO code
};

// Creates the database `name` (existing files replaced). Returns "" on
// success, else a description of the problem.
std::string write_dup_corpus(const std::string& name, const dup_corpus_options& o);
