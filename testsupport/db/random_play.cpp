/*
 * Random legal play from the initial position. legal_moves filters the generator's list down to
 * on-board moves that leave no check. move_coords writes a move as fixture text. random_line
 * redraws whole lines with draw_line until one is long enough.
 */
#include "testsupport/db/random_play.h"

#include <algorithm>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"

namespace {

// One draw of random_line: the line as far as it gets.
forked_line draw_line(seeded_random& r, int plies, const std::vector<std::string>& start) {
  position pos = initial_position;
  forked_line line;
  std::vector<board> seen;
  for (int h = 1; h <= plies; ++h) {
    const int side = (h & 1) ? 0 : 1;
    std::vector<move_entry> quiet, all;
    for (const move_entry& e : legal_moves(pos, side)) {
      if (e.promotion != 0) continue;
      position after = pos;
      const move_effects fx = make_move(after, e);
      // A move is kept only if its resulting squares differ from every board reached earlier in
      // this line.
      const bool fresh = std::find(seen.begin(), seen.end(), after.squares) == seen.end();
      const bool capture = (fx.flags & move_capture) != 0;
      if (!fresh) continue;
      all.push_back(e);
      if (!capture) quiet.push_back(e);
    }
    const auto& pick = quiet.size() >= 2 ? quiet : all;
    // With fewer than two candidates the line ends, because every ply needs a second move for
    // others.
    if (pick.size() < 2) break;
    std::size_t i = static_cast<std::size_t>(random_below(r, static_cast<int>(pick.size())));
    // Within start the random draw is still made, but it is replaced by the index of the start
    // move; if that move is not a candidate, the line ends early.
    if (static_cast<std::size_t>(h) <= start.size()) {
      for (std::size_t k = 0; k < pick.size(); ++k)
        if (move_coords(pick[k]) == start[h - 1]) i = k;
      if (move_coords(pick[i]) != start[h - 1]) break;
    }
    line.moves.push_back(move_coords(pick[i]));
    // The next candidate, wrapping round; with at least two candidates it differs from the move
    // played.
    line.others.push_back(move_coords(pick[(i + 1) % pick.size()]));
    make_move(pos, pick[i]);
    seen.push_back(pos.squares);
  }
  return line;
}

}  // namespace

std::vector<move_entry> legal_moves(const position& p, int side) {
  log_sink log;
  move_list_t list;
  gen_moves(p, side, list, log);
  std::vector<move_entry> out;
  for (int k = 0; k < list.count; ++k) {
    const move_entry& e = list.entries[k];
    if (!move_off_board(e) && move_leaves_check(p, side, e) == 0) out.push_back(e);
  }
  return out;
}

std::string move_coords(const move_entry& e) {
  std::string s = {static_cast<char>('a' + file_of(e.from)),
                   static_cast<char>('1' + rank_of(e.from)), static_cast<char>('a' + file_of(e.to)),
                   static_cast<char>('1' + rank_of(e.to))};
  // The piece's letter from piece_letters, lower-cased.
  if (e.promotion != 0) s += static_cast<char>(piece_letters[e.promotion & 7] - 'A' + 'a');
  return s;
}

forked_line random_line(seeded_random& r, int plies, const std::vector<std::string>& start) {
  forked_line line;
  // Stops as soon as a line has plies moves; after 100 tries the last draw is returned, however
  // short it is.
  for (int tries = 0; tries < 100 && line.moves.size() < static_cast<std::size_t>(plies); ++tries)
    line = draw_line(r, plies, start);
  return line;
}
