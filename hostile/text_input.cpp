// Text readers over arbitrary bytes: the PGN scanner, the PGN import, FEN
// values and the EPD import.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostile/hostile_input.h"
#include "hostile/scratch.h"
#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkpos/epd_import.h"
#include "rkpos/settings.h"
#include "rktext/driver.h"
#include "rktext/fen_read.h"
#include "rktext/pgn_scan.h"

namespace {

// Counts the line-feed bytes, which bounds the scanner's line count: a file with n line feeds has
// at most n + 1 lines.
std::size_t count_line_feeds(const uint8_t* data, std::size_t size) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) n += data[i] == '\n';
  return n;
}

// Plays every entry of the list for side on start and writes it in SAN, each
// from start.
void play_every_move(const position& start, int side, log_sink& log) {
  move_list_t list;
  // gen_moves returns how many entries it filled in list; only those first count entries are read.
  const int count = gen_moves(start, side, list, log);
  for (int i = 0; i < count; ++i) {
    const move_entry e = list.entries[i];
    if (move_off_board(e)) continue;
    // Each move is played on a fresh copy of start, so every SAN text is written from the same
    // position rather than from the position the previous move left.
    position after = start;
    const move_effects fx = make_move(after, e);
    san_text(after, side, e, fx, log);
  }
}

// Stores g as the only game of a new database and reads it back.
std::string fen_round_trip(game_rec* g) {
  // Any database left from an earlier input is removed first, so the game written is the only game
  // the reopened database holds.
  const std::string name = scratch_path("fen");
  scratch_remove_db(name);
  log_sink sink;
  game_db* db = db_create(sink, name.c_str());
  if (db == nullptr) return "cannot create the scratch database";
  // The record number and the database count are both set to one by hand before the count is
  // written, so the reopened database has exactly game 1 to read.
  g->number = 1;
  int w = game_write(db, g);
  db->count = 1;
  if (w < 0 || index_write_count(db) != 0) {
    db_close(db);
    return "the start position cannot be written";
  }
  db_close(db);
  // Reopened read-only after closing, so the comparisons below read what was stored rather than
  // the record still in memory.
  db = db_open(sink, name.c_str(), db_mode::read_only);
  game_rec* back = game_new(sink);
  std::string fault;
  if (db == nullptr || back == nullptr) {
    fault = "the database written cannot be opened";
  } else {
    back->number = 1;
    // The checks run in order and stop at the first difference, which is the one reported.
    if (game_read(db, back) != 0)
      fault = "the start position cannot be read back";
    else if (back->start_board != g->start_board)
      fault = "the board reads back differently";
    else if (back->start_ply != g->start_ply)
      fault = "the start ply reads back differently";
    else if (back->ep_file != g->ep_file)
      fault = "the en-passant file reads back differently";
    else if (back->header[hb_flags] != g->header[hb_flags])
      fault = "the flags read back differently";
  }
  game_free(back);
  db_close(db);
  return fault;
}

}  // namespace

// True when no line and no brace comment reaches pgn_in_process_limit, so a token refused as too
// long on such input is a scanner fault. For example, with line_start 0 and i 4, the line so far
// holds 5 characters.
bool pgn_in_process(const uint8_t* data, std::size_t size) {
  static_assert(pgn_in_process_limit < pgn_token_limit);
  std::size_t line_start = 0;
  std::size_t next_close = 0;  // position of the next "}" at or after i, or size
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      line_start = i + 1;
      continue;
    }
    if (i + 1 - line_start >= pgn_in_process_limit) return false;
    if (data[i] != '{') continue;
    // The closing brace is searched for only once the previous one has been passed, so every '{'
    // inside one comment reuses the same close and the scan stays linear; with no '}' left,
    // next_close is size and the comment runs to the end of the data.
    if (next_close <= i) {
      next_close = i + 1;
      while (next_close < size && data[next_close] != '}') ++next_close;
    }
    if (next_close - i >= pgn_in_process_limit) return false;
  }
  return true;
}

std::string hostile_pgn_scan(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("scan.pgn");
  if (!scratch_write(path, data, size)) return "cannot write the scratch file";
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return "cannot open the scratch file";
  const auto scanner = std::make_unique<pgn_scanner>();
  pgn_scanner& s = *scanner;
  pgn_scan_start(s, in, "scan.pgn");
  std::string fault;
  // Every token but the end consumes at least one character.
  for (std::size_t tokens = 0;; ++tokens) {
    const int code = pgn_lex(s);
    // Checked after the lex with tokens counted from 0: for empty input the first token must be
    // the end, and a second token would make tokens 1, above size 0.
    if (tokens > size) {
      fault = "more tokens than characters";
      break;
    }
    // The token text must stay below pgn_token_limit and carry a terminator exactly at
    // token_length.
    if (s.token_length < 0 || s.token_length >= pgn_token_limit ||
        s.token_text[s.token_length] != '\0') {
      fault = "token text not terminated at its length";
      break;
    }
    // The end must repeat: one more lex after it must again give tok_end.
    if (code == tok_end) {
      if (pgn_lex(s) != tok_end) fault = "a token after the end of the file";
      break;
    }
    // Too long is accepted only when the input really holds a line or comment at the limit, and
    // the scanner must then stay stopped, giving the same code with empty text.
    if (code == tok_too_long || code == tok_read_error) {
      if (code == tok_read_error)
        fault = "a read of the scratch file failed";
      else if (pgn_in_process(data, size))
        fault = "a token shorter than the limit refused as too long";
      else if (pgn_lex(s) != code || s.token_length != 0)
        fault = "the scanner went on after it stopped";
      break;
    }
    // Codes 1 to 256 and tok_tag_first to tok_variation_end are accepted; any other code is out of
    // range.
    if (code < 1 || (code > 256 && code < tok_tag_first) || code > tok_variation_end) {
      fault = "token code " + std::to_string(code) + " out of range";
      break;
    }
  }
  if (fault.empty() && s.line_number > count_line_feeds(data, size) + 1)
    fault = "more lines counted than the file holds";
  std::fclose(in);
  return fault;
}

std::string hostile_pgn_import(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("import.pgn");
  const std::string name = scratch_path("import");
  if (!scratch_write(path, data, size)) return "cannot write the scratch file";
  scratch_remove_db(name);
  std::vector<std::string> args = {"rktext", "-i", "-q", "-I", path, name};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must outlive the call to rktext_main.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  log_sink sink;
  const int status = rktext_main(sink, static_cast<int>(args.size()), argv.data());
  if (status != 0 && status != 1 && status != -1)
    return "rktext -i gave status " + std::to_string(status);
  // Accepted statuses are 0, 1 and -1; the database is required to open only after status 0.
  return check_stored_games(name, status == 0);
}

std::string hostile_fen(const uint8_t* data, std::size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  // The value is cut at its first zero byte, so read_fen sees the same text as its C string: the
  // bytes "8/8", zero, "x" are read as "8/8".
  value.resize(std::strlen(value.c_str()));
  log_sink sink;
  game_rec* g = game_new(sink);
  if (g == nullptr) return "no memory for a record";
  std::string fault;
  position pos{};
  const int r = read_fen(value.c_str(), g, &pos, sink, pgn_place{"fuzz.pgn", 1});
  // 0 means read and -1 refused; any other result is a fault.
  if (r != 0 && r != -1) {
    fault = "read_fen result " + std::to_string(r);
  } else if (r == 0) {
    // Each check overwrites fault, so the last failing check is the one reported.
    for (uint8_t v : g->start_board)
      if (!valid_square_code(v)) fault = "an invalid square in the start position";
    if (g->start_ply < 1 || g->start_ply > 2 * fen_max_move_number)
      fault = "start ply out of range";
    if (g->ep_file > 8) fault = "en-passant file above 8";
    if ((g->header[hb_flags] & hf_start) == 0) fault = "start flag not set";
    if (pos.squares != g->start_board || pos.ep != g->ep_file)
      fault = "the position read is not the start position";
    if (fault.empty()) {
      // An odd start_ply gives side 0 and an even one side 1: ply 1 gives 0, ply 2 gives 1.
      play_every_move(pos, g->start_ply & 1 ? 0 : 1, sink);
      fault = fen_round_trip(g);
    }
  }
  game_free(g);
  return fault;
}

std::string hostile_epd_import(const uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("import.epd");
  const std::string name = scratch_path("epd");
  if (!scratch_write(path, data, size)) return "cannot write the scratch file";
  scratch_remove_db(name);
  log_sink sink;
  game_db* db = db_create(sink, name.c_str());
  if (db == nullptr) return "cannot create the scratch database";
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    db_close(db);
    return "cannot open the scratch file";
  }
  pos_options pos;
  pos.quiet = 1;
  const int r = epd_import(sink, &pos, db, in, "import.epd");
  std::fclose(in);
  db_close(db);
  // epd_import results 1 and -1 are accepted; whatever was stored must then open and replay.
  if (r != 1 && r != -1) return "epd_import result " + std::to_string(r);
  return check_stored_games(name, true);
}
