// Helpers for the chess tests and benchmarks: setting up positions by hand,
// naming squares, listing the generator's entries, keeping messages in
// memory, counting legal moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"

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

// The position of b with the en-passant state ep.
inline position at(const board& b, int ep = 0) { return position{b, ep}; }

// The entries of list as coordinate texts (e2e4, e7e8=Q).
inline std::vector<std::string> list_texts(const move_list_t& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) {
    const move_entry& e = list.entries[static_cast<std::size_t>(i)];
    out.push_back(coord_text(e.from, e.to, e.promotion).c_str());
  }
  return out;
}

// A sink whose messages are kept in memory, for the tests to read what the
// rules reported. Not copied: the sink points at the capture beside it.
struct test_log {
  log_capture messages;
  log_sink sink = capture_sink(&messages);

  test_log() = default;
  test_log(const test_log&) = delete;
  test_log& operator=(const test_log&) = delete;

  // The text of the messages so far, which are then forgotten.
  std::string take() {
    std::string text = std::move(messages.text);
    messages.text.clear();
    messages.messages.clear();
    return text;
  }
};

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

// Number of legal move sequences of the given depth from p, side to move
// first (0 = White). Legal means move_leaves_check gives 0. Each call makes
// a list of its own; the lists' messages go to log.
inline uint64_t perft(const position& p, int depth, int side, log_sink& log) {
  move_list_t list;
  const int n = gen_moves(p, side, list, log);
  uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    const move_entry& e = list.entries[static_cast<std::size_t>(i)];
    if (move_leaves_check(p, side, e)) continue;
    if (depth == 1) {
      ++nodes;
      continue;
    }
    position next = p;
    make_move(next, e);
    nodes += perft(next, depth - 1, !side, log);
  }
  return nodes;
}

}  // namespace chess_testing
