// Helpers for the chess tests and benchmarks: setting up positions by hand,
// naming squares, listing the generator's entries, counting legal moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

namespace chess_testing {

// Square index of a name such as "e4".
constexpr int sq(const char* name) { return square_of(name[0] - 'a', name[1] - '1'); }

// A board from rows of piece letters, rank 8 first, "/" between ranks and
// digits for runs of empty squares ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8").
inline board placement(const char* rows) {
  board b{};
  int rank = 7;
  int file = 0;
  for (const char* p = rows; *p; ++p) {
    if (*p == '/') {
      --rank;
      file = 0;
    } else if (*p >= '1' && *p <= '8') {
      file += *p - '0';
    } else {
      b[square_of(file++, rank)] = static_cast<uint8_t>(piece_code(*p));
    }
  }
  return b;
}

// Makes b the current position with the given en-passant state.
inline void set_position(const board& b, int ep = 0) {
  current_board = b;
  ep_state = ep;
}

// The entries of move_list as coordinate texts (e2e4, e7e8=Q).
inline std::vector<std::string> list_texts() {
  std::vector<std::string> out;
  for (int i = 0; i < move_list.count; ++i) {
    const move_entry& e = move_list.entries[i];
    out.push_back(coord_text(e.from, e.to, e.promotion).c_str());
  }
  return out;
}

inline std::vector<std::string> split(const std::string& words) {
  std::vector<std::string> out;
  std::string w;
  for (char c : words) {
    if (c == ' ' || c == ',') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

// Number of legal move sequences of the given depth from the current
// position, side to move first (0 = White). Legal means move_leaves_check
// gives 0. The position is restored.
inline uint64_t perft(int depth, int side) {
  const int n = gen_moves(side);
  const move_list_t list = move_list;
  const board saved = current_board;
  const int saved_ep = ep_state;
  uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    if (move_leaves_check(side, list.entries[i])) continue;
    if (depth == 1) {
      ++nodes;
      continue;
    }
    make_move(list.entries[i]);
    nodes += perft(depth - 1, !side);
    current_board = saved;
    ep_state = saved_ep;
  }
  return nodes;
}

}  // namespace chess_testing
