// Helpers shared by the store tests: byte strings, captured output, fixture databases.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/tmpdir.h"

inline std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

inline std::string be32(uint32_t v) {
  uint8_t b[4];
  put_be32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// Bytes as upper-case hex pairs separated by blanks: "5D 02 00".
inline std::string hex(const uint8_t* p, std::size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}
inline std::string hex(const std::string& s) {
  return hex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Index file bytes for games starting at the given offsets, the last offset being
// the end of the last game.
inline std::string index_bytes(std::initializer_list<uint32_t> offsets) {
  std::string s = be32(static_cast<uint32_t>(offsets.size()));
  uint32_t n = 1;
  for (uint32_t off : offsets) s += be32(off + n++ + 1);
  return s;
}

// Fills g with a small game; moves is a copy owned by g.
inline void fill_game(game_rec* g, uint32_t number, const std::string& moves,
                      const std::string& comments) {
  g->number = number;
  g->year = 2001;
  g->header[hb_result] = 1;
  std::strcpy(g->players, "White-Black");
  g->players_len = 11;
  std::strcpy(g->source, "Event");
  g->source_len = 5;
  g->moves_len = static_cast<uint16_t>(moves.size());
  if (!moves.empty()) {
    g->moves = static_cast<uint8_t*>(std::malloc(moves.size()));
    std::memcpy(g->moves, moves.data(), moves.size());
  }
  g->comments_len = static_cast<uint16_t>(comments.size());
  if (!comments.empty()) {
    g->comments = static_cast<uint8_t*>(std::malloc(comments.size()));
    std::memcpy(g->comments, comments.data(), comments.size());
  }
  g->move_count = static_cast<uint16_t>((moves.size() + 1) / 2);
  g->white_elo = 2400;
  g->black_elo = 2350;
  g->eco_letter = 'C';
  g->eco_number = 42;
  g->eco_sub = 9;
}

// Runs f with standard output captured; returns what it printed.
template <typename F>
std::string output_of(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

class StoreTest : public testing::Test {
 protected:
  log_sink sink;  // the databases' messages: standard output
  temp_dir dir;
  std::string base() const { return dir.file("games"); }
  std::string cbf() const { return dir.file("games.cbf"); }
  std::string cbi() const { return dir.file("games.cbi"); }
};
