// Database readers over arbitrary index and games bytes, and the read-back
// check of databases the importers have written.
#include <cstdlib>
#include <cstring>
#include <string>

#include "hostile/hostile_input.h"
#include "hostile/scratch.h"
#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"

namespace {

// Replays g with w, writing every move as the export does; the text must be
// a short SAN move. Returns the walk's result; *san_fault is set when a text
// is not.
int walk_with_san(walker& w, const game_rec* g, std::string* san_fault) {
  // The visitor returns 0 on every call, including for a negative ply, which it passes over, so
  // the walk's result comes from the walk alone.
  return w.walk(g, [san_fault](walker& at, int ply) {
    if (ply < 0) return 0;
    // An odd ply gives 0 and an even ply gives 1: ply 3 passes 0, ply 4 passes 1.
    const san_string s = san_text(at.pos(), ply & 1 ? 0 : 1, at.move(), at.effects(), at.log());
    // memchr must find a NUL before strlen runs, so strlen never reads past the buffer; a text of
    // 9 or more characters is overlong. A later move's fault replaces an earlier one.
    if (std::memchr(s.chars.data(), '\0', s.chars.size()) == nullptr || std::strlen(s.c_str()) > 8)
      *san_fault = "san_text gave no text or an overlong one";
    return 0;
  });
}

std::string game_fault(const game_rec* g, const char* what) {
  return "game " + std::to_string(g->number) + ": " + what;
}

// What every successful read promises, however damaged the file.
std::string check_read_fields(const game_rec* g) {
  if (g->players_len > 63 || g->source_len > 63) return game_fault(g, "text length above 63");
  if (std::strlen(g->players) > g->players_len || std::strlen(g->source) > g->source_len)
    return game_fault(g, "text longer than its length");
  // A buffer pointer and its length must be zero and null together, or nonzero and non-null
  // together.
  if ((g->moves_len != 0) != (g->moves != nullptr)) return game_fault(g, "move buffer mismatch");
  if ((g->comments_len != 0) != (g->comments != nullptr))
    return game_fault(g, "comment buffer mismatch");
  if (g->start_ply == 0) return game_fault(g, "start ply 0");
  return "";
}

// Runs every reader over the open database; "" or the first broken promise.
std::string read_all(game_db* db) {
  // One record and one walker serve every game; the record is cleared after each game.
  game_rec* g = game_new(*db->log);
  if (g == nullptr) return "no memory for a record";
  walker w(*db->log);
  std::string fault;
  const uint8_t* prev_moves = nullptr;
  int prev_len = 0;
  uint8_t* kept = nullptr;
  for (uint32_t n = 1; n <= db->count && fault.empty(); ++n) {
    g->number = n;
    int r = game_read_header(db, g);
    // Results 0, -1 and -2 are accepted as answers to damaged data; any other result is a fault.
    if (r != 0 && r != -1 && r != -2) fault = game_fault(g, "game_read_header result");
    game_clear(g);
    // The number is set again after game_clear so that game_read reads game n whatever the clear
    // left.
    g->number = n;
    r = game_read(db, g);
    if (r != 0 && r != -1 && r != -2) fault = game_fault(g, "game_read result");
    if (r == 0 && fault.empty()) fault = check_read_fields(g);
    if (r == 0 && fault.empty()) {
      std::string san_fault;
      const int walked = walk_with_san(w, g, &san_fault);
      if (walked != 0 && walked != -1)
        fault = game_fault(g, "walk result");
      else if (!san_fault.empty())
        fault = game_fault(g, san_fault.c_str());
      // prev_len is kept through games without moves, so a game is compared with the latest
      // earlier game that had moves, not only with its direct neighbour.
      if (g->moves_len > 0 && prev_len > 0) {
        int e = main_line_equal(prev_moves, prev_len, g->moves, g->moves_len);
        if (e != 0 && e != 1) fault = game_fault(g, "main_line_equal result");
      }
      if (g->moves_len > 0) {
        // Keep this game's move data for the comparison with the next one.
        std::free(kept);
        // kept takes over the buffer and the record drops its pointer; the buffer lives until the
        // next game with moves replaces it, or until the free after the loop.
        kept = g->moves;
        g->moves = nullptr;
        prev_moves = kept;
        prev_len = g->moves_len;
      }
    }
    game_clear(g);
  }
  std::free(kept);
  game_free(g);
  return fault;
}

}  // namespace

std::string hostile_database_bytes(const std::string& index, const std::string& games) {
  const std::string name = scratch_path("fuzz");
  // Files left by an earlier input are removed so that they cannot mix with this one.
  scratch_remove_db(name);
  if (!scratch_write(name + ".cbi", index.data(), index.size()) ||
      !scratch_write(name + ".cbf", games.data(), games.size()))
    return "cannot write the scratch database";
  log_sink sink;
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  std::string fault;
  if (db != nullptr) {
    // A database that does not open is no fault here: damaged bytes may be refused.
    fault = read_all(db);
    db_close(db);
  }
  // The byte comparison runs only when the reads found no fault, so a fault from a reader is
  // reported before a change to the files.
  if (fault.empty() &&
      (scratch_read(name + ".cbi") != index || scratch_read(name + ".cbf") != games))
    fault = "reading changed the database";
  return fault;
}

std::string hostile_database(const uint8_t* data, std::size_t size) {
  std::string index, games;
  split_database_input(data, size, &index, &games);
  return hostile_database_bytes(index, games);
}

std::string check_stored_games(const std::string& name, bool require_open) {
  log_sink sink;
  game_db* db = nullptr;
  {
    // Only the open is silenced; the messages of the reads still reach the sink.
    log_silence silence(sink);
    db = db_open(sink, name.c_str(), db_mode::read_only);
  }
  if (db == nullptr) return require_open ? "the database written cannot be opened" : "";
  game_rec* g = game_new(sink);
  walker w(sink);
  std::string fault;
  for (uint32_t n = 1; g != nullptr && n <= db->count && fault.empty(); ++n) {
    g->number = n;
    // Here any nonzero result is a fault, unlike read_all, which accepts -1 and -2, because these
    // games were written by the importers.
    if (game_read(db, g) != 0) {
      fault = game_fault(g, "written but cannot be read");
    } else if (!(fault = check_read_fields(g)).empty()) {
    } else if (g->ep_file > 8) {
      fault = game_fault(g, "en-passant file above 8");
    } else {
      for (uint8_t v : g->start_board)
        if (!valid_square_code(v)) fault = game_fault(g, "start position holds an invalid square");
      std::string san_fault;
      // The walk must return exactly 0; read_all also accepts -1.
      if (fault.empty() && walk_with_san(w, g, &san_fault) != 0)
        fault = game_fault(g, "written moves do not replay");
      if (fault.empty() && !san_fault.empty()) fault = game_fault(g, san_fault.c_str());
    }
    game_clear(g);
  }
  game_free(g);
  db_close(db);
  return fault;
}
