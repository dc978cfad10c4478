// One game of the benchmark corpus, made by seeded random legal play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/runtime/board.h"
#include "testsupport/seeded_random.h"

struct log_sink;

struct corpus_game {
  std::string players;     // "White-Black"
  std::string source;      // event, place, round, maybe annotator
  int year = 0;            // 0 = unknown
  int result = 1;          // header result code: 0 = 0-1, 1 = draw, 2 = 1-0
  int white_elo = 0;       // 0 = none
  int black_elo = 0;       // 0 = none
  char eco_letter = 0;     // 0 = no ECO code (always so with a start position)
  int eco_number = 0;      // 0..99
  bool has_start = false;  // starts from start rather than the initial position
  board start = initial_board;
  int start_ply = 1;              // ply of the first move
  int ep_file = 0;                // en-passant file of the start position, 1..8; 0 = none
  uint8_t castling = 0;           // hf_castle_* bits of the start position
  std::vector<uint8_t> moves;     // move data as stored (descrambled)
  std::vector<uint8_t> comments;  // comment data; empty = none
  int move_count = 0;             // header move count
};

// Share of games (per mille) that get each feature.
struct corpus_mix {
  int comments = 100;  // comment texts on a few moves, now and then on the whole game
  int symbols = 100;   // move and position evaluation symbols on a few moves
  int variation = 50;  // one variation of one to eight moves
  int start = 30;      // starts from a position reached by random play
};

// A new game: 40 to 120 plies of legal random play (fewer when it ends in mate
// or stalemate) with texts, year, ratings, ECO code and result, and the
// features of mix drawn by chance. The generator's messages, should a list
// overflow, go to log.
corpus_game corpus_make_game(seeded_random& r, const corpus_mix& mix, log_sink& log);

// A duplicate of earlier: most often an exact copy, otherwise a copy whose
// move data is a prefix of earlier's main line (annotations dropped).
corpus_game corpus_make_duplicate(seeded_random& r, const corpus_game& earlier);
