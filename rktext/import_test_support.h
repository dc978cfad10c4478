// Test helpers for the PGN import: running rktext -i on a PGN text and reading
// the database back in a form a test can compare at a glance.
#pragma once

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

// One stored game as read back with game_read and the walker.
struct read_game {
  std::string players;
  std::string source;
  int year = 0;
  int result = 0;   // header byte 1
  std::string eco;  // "B20", "B20/5" with a sub-code, "" for none
  int white_elo = 0;
  int black_elo = 0;
  int move_count = 0;  // header byte 12
  std::string fen;     // start position as placement, side, castling, ep ("" for none)
  int start_ply = 1;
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
};

// Reads every game of database name (path without extension). Adds a failure
// to the running test when the database cannot be opened or a game read.
std::vector<read_game> read_games(const std::string& name);

// The text of one comment-data entry as read_game shows it.
std::string entry_text(const std::string& bytes);

// Runs the built rktext with args in dir (dir.path as working directory).
run_result run_rktext(const temp_dir& dir, const std::vector<std::string>& args);

// Writes pgn to dir/name and runs rktext -i [options] name db in dir.
run_result import_text(const temp_dir& dir, const std::string& pgn,
                       const std::vector<std::string>& options = {"-q"},
                       const std::string& db = "games", const std::string& name = "in.pgn");

// Standard output without the banner line (everything up to the first "\n"
// when it starts with "RKTEXT ").
std::string without_banner(const std::string& out);
