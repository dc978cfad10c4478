// Reading a database back the way a test compares it: every game read whole
// through the store and replayed with the walker, in a form that compares
// field by field and prints readably; and the raw bytes of its files.
//
//   const std::vector<read_game> games = read_games(dir.file("games"));
//   EXPECT_EQ(games[0].moves, "e4 e5 ( c5 ) Nf3");
//   EXPECT_EQ(read_games(dir.file("sorted")), games_before);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/runtime/board.h"

// One stored game as read back with game_read and the walker.
struct read_game {
  std::string players;
  std::string source;
  std::string header;  // the 14 header bytes, descrambled
  int year = 0;
  int result = 0;   // header byte 1
  int flags = 0;    // header byte 10
  std::string eco;  // "B20", "B20/5" with a sub-code, "" for none
  int white_elo = 0;
  int black_elo = 0;
  int move_count = 0;  // header byte 12
  std::string fen;     // start position as placement, side, castling, ep ("" for none)
  board start_board{};
  int start_ply = 1;
  int ep_file = 0;  // en-passant file of the start position, 1..8; 0 = none
  // The moves in SAN as the walker plays them; a "*" after a move marks its
  // annotation bit; "(" and ")" around variations. Ends with " ?walk=N" when
  // the walk reports a defect N.
  std::string moves;
  // Comment-data entries in order: the codes present, comma-separated, then
  // ":" and the text when the entry has a spare byte (line breaks shown as
  // "/"). "1" is a move evaluation alone, "0,3" a position evaluation,
  // "1,0,0:good move" codes with a text.
  std::vector<std::string> entries;
  int main_line_plies = 0;
  std::string end_placement;   // FEN placement after the walk (the main line's end)
  std::string moves_bytes;     // raw move data
  std::string comments_bytes;  // raw comment data
  bool operator==(const read_game&) const = default;
};

// Every game of the database name (path without extension), in game-number
// order. Adds a failure to the running test when the database cannot be
// opened (the result is then empty) or a game cannot be read (it is left
// out), and when a game's comment data does not hold one entry per annotated
// move, plus at most the game's own comment. The walker's messages are
// silenced: its defects show in read_game::moves.
std::vector<read_game> read_games(const std::string& name);

// The players texts of read_games(name), in order.
std::vector<std::string> players_of(const std::string& name);

// The entries of the index file at cbi_path as numbers, as stored (entry 0 is
// count + 1, entry n the offset of game n plus n + 1); empty when it cannot be
// read.
std::vector<uint32_t> index_entries(const std::string& cbi_path);

// The stored bytes of each game of name.cbf as its index name.cbi delimits
// them. The games must follow each other in index order, as after a
// reorganisation; adds a failure to the running test where they do not.
std::vector<std::string> game_bytes(const std::string& name);
