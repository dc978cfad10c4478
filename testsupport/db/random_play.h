// Random legal play for generated test games, in the coordinate moves of the
// fixture descriptions (e2e4, e7e8q).
#pragma once

#include <string>
#include <vector>

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "testsupport/seeded_random.h"

// The moves of side (0 White, 1 Black) on p that do not leave its king in
// check, in list order. Should the list overflow, the generator's messages
// go to standard output.
std::vector<move_entry> legal_moves(const position& p, int side);

// The move as a fixture move: from and to square, then the promotion letter
// (q r b n) when it promotes.
std::string move_coords(const move_entry& e);

// A line of legal moves from the initial position that never repeats a
// position and never promotes, with another legal move beside each: at ply
// k + 1, moves[k] is played and others[k] could have been.
struct forked_line {
  std::vector<std::string> moves;
  std::vector<std::string> others;
};

// A forked line of plies moves whose first moves are start. At each ply the
// move is drawn from the quiet moves that reach a fresh position while there
// are two of them, else from all such moves; the line ends early where fewer
// than two are left or a move of start is not among them. Since a line can so
// run out of fresh positions, up to 100 lines are drawn and the first that
// reaches plies moves is returned (else the last one).
forked_line random_line(seeded_random& r, int plies, const std::vector<std::string>& start = {});
