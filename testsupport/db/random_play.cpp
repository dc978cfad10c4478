#include "testsupport/db/random_play.h"

#include <algorithm>

#include "rkbase/chess/chess.h"

namespace {

// One draw of random_line: the line as far as it gets.
forked_line draw_line(seeded_random& r, int plies, const std::vector<std::string>& start) {
  current_board = initial_board;
  ep_state = 0;
  forked_line line;
  std::vector<board> seen;
  for (int h = 1; h <= plies; ++h) {
    const int side = (h & 1) ? 0 : 1;
    std::vector<move_entry> quiet, all;
    for (const move_entry& e : legal_moves(side)) {
      if (e.promotion != 0) continue;
      const board before = current_board;
      const int before_ep = ep_state;
      make_move(e);
      const bool fresh = std::find(seen.begin(), seen.end(), current_board) == seen.end();
      const bool capture = (last_move_flags & move_capture) != 0;
      current_board = before;
      ep_state = before_ep;
      if (!fresh) continue;
      all.push_back(e);
      if (!capture) quiet.push_back(e);
    }
    const auto& pick = quiet.size() >= 2 ? quiet : all;
    if (pick.size() < 2) break;
    std::size_t i = static_cast<std::size_t>(random_below(r, static_cast<int>(pick.size())));
    if (static_cast<std::size_t>(h) <= start.size()) {
      for (std::size_t k = 0; k < pick.size(); ++k)
        if (move_coords(pick[k]) == start[h - 1]) i = k;
      if (move_coords(pick[i]) != start[h - 1]) break;
    }
    line.moves.push_back(move_coords(pick[i]));
    line.others.push_back(move_coords(pick[(i + 1) % pick.size()]));
    make_move(pick[i]);
    seen.push_back(current_board);
  }
  return line;
}

}  // namespace

std::vector<move_entry> legal_moves(int side) {
  gen_moves(side);
  const move_list_t list = move_list;
  std::vector<move_entry> out;
  for (int k = 0; k < list.count; ++k) {
    const move_entry& e = list.entries[k];
    if (!move_off_board(e) && move_leaves_check(side, e) == 0) out.push_back(e);
  }
  return out;
}

std::string move_coords(const move_entry& e) {
  std::string s = {static_cast<char>('a' + file_of(e.from)),
                   static_cast<char>('1' + rank_of(e.from)), static_cast<char>('a' + file_of(e.to)),
                   static_cast<char>('1' + rank_of(e.to))};
  if (e.promotion != 0) s += static_cast<char>(piece_letters[e.promotion & 7] - 'A' + 'a');
  return s;
}

forked_line random_line(seeded_random& r, int plies, const std::vector<std::string>& start) {
  board_guard guard;
  forked_line line;
  for (int tries = 0; tries < 100 && line.moves.size() < static_cast<std::size_t>(plies); ++tries)
    line = draw_line(r, plies, start);
  return line;
}
