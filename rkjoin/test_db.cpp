/*
 * Helpers for tests of the merger that build numbered fixture games and read back what a database
 * holds. Index entries come back as raw big-endian 32-bit numbers. Each game's players text is
 * read through game_read, with logging switched off during the read and back on after it.
 */
#include "rkjoin/test_db.h"

#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/tmpdir.h"

std::vector<fixture_game> numbered_games(int n, int first) {
  std::vector<fixture_game> games(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    games[i].players = "Player " + std::to_string(first + i) + "-Other";
    games[i].moves = "e2e4 e7e5";
  }
  return games;
}

std::vector<uint32_t> index_entries(const std::string& cbi_path) {
  std::string bytes = read_file(cbi_path);
  std::vector<uint32_t> entries;
  // k + 4 <= size keeps each read inside the bytes, so a trailing partial entry of fewer than 4
  // bytes is dropped.
  for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4)
    entries.push_back(get_be32(reinterpret_cast<const uint8_t*>(bytes.data() + k)));
  return entries;
}

std::vector<std::string> players_of(const std::string& name) {
  std::vector<std::string> out;
  log_quiet = 1;
  game_db* db = db_open(name.c_str(), db_mode::read_only);
  game_rec* g = db == nullptr ? nullptr : game_new();
  // When the database or the game record could not be had, the loop never runs and the list stays
  // empty.
  for (uint32_t n = 1; g != nullptr && n <= db->count; ++n) {
    g->number = n;
    out.push_back(game_read(db, g) == 0 ? g->players : "<error>");
    game_clear(g);
  }
  log_quiet = 0;
  game_free(g);
  db_close(db);
  return out;
}

std::string bin(const std::string& program) { return std::string(RK_BIN_DIR) + "/" + program; }
