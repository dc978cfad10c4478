// Test fixtures: small databases written through the store, and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct game_spec {
  std::string players;
  std::string source;
  int year = 1990;      // 0 = unknown
  char eco_letter = 0;  // 0 = no ECO code
  int eco_number = 0;
  int move_count = 0;
  std::vector<uint8_t> moves = {11, 12};  // two plies from the initial position
  std::vector<uint8_t> comments;
  bool start_position = false;  // kings on e1 and e8, Black to move at move 40 (moves: {1})
};

// A game_spec with the fields most tests set.
game_spec game(std::string players, std::string source = "", int year = 1990, char eco_letter = 0,
               int eco_number = 0, int move_count = 0);

// Creates the database name (which must not exist) holding the games in order.
// Fails the current test when anything goes wrong.
void write_db(const std::string& name, const std::vector<game_spec>& games);

// What a game read back holds, for comparing games between databases.
struct game_seen {
  std::string players;
  std::string source;
  std::string header;
  std::string moves;
  std::string comments;
  std::string start;  // start_board bytes and start_ply
  bool operator==(const game_seen&) const = default;
};

// Every game of the database name, read whole with game_read, in game-number
// order. Fails the current test when the database or a game cannot be read.
std::vector<game_seen> read_db(const std::string& name);

// The players texts of read_db(name), in order.
std::vector<std::string> players_of(const std::string& name);

// The stored bytes of each game of name.cbf as its index name.cbi delimits them
// (the games must follow each other in index order, as after a reorganisation).
std::vector<std::string> game_bytes(const std::string& name);
