/*
 * Builds small test databases from game_spec values and reads them back as plain strings. fill
 * copies one spec into a game_rec, and write_db appends one filled record per spec to a new
 * database. read_db reads every game back into game_seen values, and players_of keeps only their
 * players texts. game_bytes slices the raw games file by the index offsets, without going through
 * game_read.
 */
#include "rkorder/fixture_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "testsupport/tmpdir.h"

namespace {

// Each text is copied with its terminator (size + 1 bytes); moves and comments get their own
// xalloc buffers only when the spec holds bytes.
void fill(game_rec* g, const game_spec& s) {
  g->players_len = static_cast<uint16_t>(s.players.size());
  g->source_len = static_cast<uint16_t>(s.source.size());
  std::memcpy(g->players, s.players.c_str(), s.players.size() + 1);
  std::memcpy(g->source, s.source.c_str(), s.source.size() + 1);
  g->header[hb_result] = 1;
  g->year = static_cast<int16_t>(s.year);
  g->eco_letter = s.eco_letter;
  g->eco_number = static_cast<uint8_t>(s.eco_number);
  g->move_count = static_cast<uint16_t>(s.move_count);
  g->moves_len = static_cast<uint16_t>(s.moves.size());
  if (!s.moves.empty()) {
    g->moves = static_cast<uint8_t*>(xalloc(s.moves.size()));
    std::memcpy(g->moves, s.moves.data(), s.moves.size());
  }
  g->comments_len = static_cast<uint16_t>(s.comments.size());
  if (!s.comments.empty()) {
    g->comments = static_cast<uint8_t*>(xalloc(s.comments.size()));
    std::memcpy(g->comments, s.comments.data(), s.comments.size());
  }
  // A start-position game sets hf_start and hf_black and holds only kings on e1 and e8; ply 80 is
  // Black's move 40.
  if (s.start_position) {
    g->header[hb_flags] = hf_start | hf_black;
    g->start_board = board{};
    g->start_board[square_of(4, 0)] = king;
    g->start_board[square_of(4, 7)] = king | black_flag;
    g->start_ply = 80;
  } else {
    g->start_board = initial_board;
    g->start_ply = 1;
  }
}

}  // namespace

game_spec game(std::string players, std::string source, int year, char eco_letter, int eco_number,
               int move_count) {
  game_spec s;
  s.players = std::move(players);
  s.source = std::move(source);
  s.year = year;
  s.eco_letter = eco_letter;
  s.eco_number = eco_number;
  s.move_count = move_count;
  return s;
}

void write_db(const std::string& name, const std::vector<game_spec>& games) {
  ASSERT_FALSE(db_exists_any(name.c_str())) << name;
  game_db* db = db_create(name.c_str());
  ASSERT_NE(db, nullptr) << name;
  EXPECT_EQ(db_append_begin(db, nullptr), 0);
  game_rec* g = game_new();
  for (const game_spec& s : games) {
    fill(g, s);
    // Games go in under append_count::by_caller, and index_write_count writes the count after the
    // loop.
    EXPECT_EQ(db_append_game(db, g, append_count::by_caller), 0) << s.players;
    game_clear(g);
  }
  game_free(g);
  EXPECT_EQ(index_write_count(db), 0);
  db_close(db);
}

std::vector<game_seen> read_db(const std::string& name) {
  std::vector<game_seen> out;
  game_db* db = db_open(name.c_str(), db_mode::read_only);
  EXPECT_NE(db, nullptr) << name;
  if (db == nullptr) return out;
  game_rec* g = game_new();
  // Game numbers run from 1 to db->count, and the record is cleared after each read.
  for (uint32_t i = 1; i <= db->count; ++i) {
    g->number = i;
    EXPECT_EQ(game_read(db, g), 0) << name << " game " << i;
    game_seen s;
    s.players = g->players;
    s.source = g->source;
    s.header.assign(reinterpret_cast<const char*>(g->header), sizeof g->header);
    if (g->moves) s.moves.assign(reinterpret_cast<const char*>(g->moves), g->moves_len);
    if (g->comments) s.comments.assign(reinterpret_cast<const char*>(g->comments), g->comments_len);
    // The board bytes are followed by the start ply in decimal, so two games compare equal only
    // when both the board and the ply match.
    s.start.assign(reinterpret_cast<const char*>(g->start_board.data()), g->start_board.size());
    s.start += std::to_string(g->start_ply);
    out.push_back(s);
    game_clear(g);
  }
  game_free(g);
  db_close(db);
  return out;
}

std::vector<std::string> players_of(const std::string& name) {
  std::vector<std::string> out;
  for (const game_seen& s : read_db(name)) out.push_back(s.players);
  return out;
}

std::vector<std::string> game_bytes(const std::string& name) {
  std::string cbf = read_file(name + ".cbf");
  std::string cbi = read_file(name + ".cbi");
  std::vector<std::string> out;
  // Index word n is big-endian and stored with n + 1 added, which the lambda takes off: word 2
  // holding 52 gives offset 49.
  auto entry = [&](uint32_t n) {
    return get_be32(reinterpret_cast<const uint8_t*>(cbi.data()) + 4 * n) - n - 1;
  };
  if (cbi.size() < 8) return out;
  uint32_t count = entry(0);  // entry 0 holds count + 1
  for (uint32_t n = 1; n <= count; ++n) {
    // Reading entry n + 1 needs 4 * (n + 1) + 4 bytes of index; for n = 1 that is 12.
    if (4 * (n + 1) + 4 > cbi.size()) {
      ADD_FAILURE() << name << ": index too short";
      break;
    }
    uint32_t from = entry(n), to = entry(n + 1);
    // A game runs from its own offset to the next one, so offsets may not decrease or pass the end
    // of the games file.
    if (from > to || to > cbf.size()) {
      ADD_FAILURE() << name << ": games out of order at " << n;
      break;
    }
    out.push_back(cbf.substr(from, to - from));
  }
  return out;
}
