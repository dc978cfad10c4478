// Standard algebraic notation of a move just played.
#pragma once

#include <array>

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/position.h"

struct log_sink;

// The text of one SAN move with its terminator: "Qh4xe1=Q+" is the longest.
struct san_string {
  std::array<char, 11> chars{};
  const char* c_str() const { return chars.data(); }
};

// SAN text of move, played by mover (0 = White, else Black) with the effects
// fx, on the position that is now after: "+" for check and "#" for mate: e4,
// Nbd2, R1e2, Qh4e1, exd6, exd8=Q+, O-O-O#.
// REQUIRES: move is an entry of the list gen_moves makes for mover on the
// position before it. Disambiguation counts every entry of a like piece to
// the same square among the first 128 of that list, legal or not. The mate
// test's "movelist overflow!" messages go to log. "" when move lies off the
// board (such a move is never played).
san_string san_text(const position& after, int mover, const move_entry& move,
                    const move_effects& fx, log_sink& log);
