#include "rktext/import.h"

#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rktext/import_game.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_scan.h"

namespace {

void release_buffers() {
  release_game_values();
  if (game.rec) {
    // The buffers are the import's own, not the record's.
    game.rec->moves = nullptr;
    game.rec->comments = nullptr;
  }
  game_free(game.rec);
  std::free(game.moves);
  std::free(game.comments);
  game.rec = nullptr;
  game.moves = nullptr;
  game.comments = nullptr;
}

// Appends the parsed game to database as game count + 1 and raises the count.
// 0, or -1 after the store's message; then neither the index nor the count
// describe any of its bytes, and the next game is written where this one
// began.
int write_game(game_db* database) {
  game_rec* g = game.rec;
  g->moves_len = static_cast<uint16_t>(game.move_bytes);
  g->comments_len = static_cast<uint16_t>(game.comment_bytes > 1 ? game.comment_bytes : 0);
  return db_append_game(database, g, append_count::each_game);
}

}  // namespace

int import_games(const text_options& o, const text_run& run) {
  game.rec = game_new();
  if (game.rec) game.moves = static_cast<uint8_t*>(xalloc(import_move_capacity));
  if (game.moves) game.comments = static_cast<uint8_t*>(xalloc(import_comment_capacity));
  if (game.comments == nullptr) {
    release_buffers();
    return -1;
  }

  game_db* database = run.db;
  if (db_append_begin(database, nullptr) != 0) {
    log_msg("error opening database %s", o.database_name);
    release_buffers();
    return 1;
  }

  pgn_scan_start(run.text, o.text_name);
  parse_begin();
  import_progress progress;
  int errors = 0;
  // A game that was read but could not be written (a full disk) makes the
  // run fail: the games of the file did not all reach the database.
  bool write_failed = false;
  int r;
  do {
    reset_game();
    r = parse_game(o, progress);
    if (r == parse_too_long || r == parse_read_error) {
      // The scanner cannot go on: the run ends at once with status 1, without
      // its closing lines; the games stored before stay stored and counted.
      log_out("%s\n", r == parse_too_long ? "fatal error - scanner input buffer overflow"
                                          : "read() in flex scanner failed");
      release_buffers();
      return 1;
    }
    if (r == 0 || (r == -1 && o.ignore_errors)) ++progress.ordinal;
    if (r == 0 && !o.test_mode && progress.ordinal >= o.first_game &&
        progress.ordinal <= o.last_game && write_game(database) != 0) {
      write_failed = true;
      r = -1;
    }
    if (r == -1 && o.ignore_errors) {
      ++errors;
      r = 0;
    }
  } while (r == 0);

  if (!o.quiet) {
    log_out("game: %u\n", static_cast<unsigned>(progress.ordinal));
    if (o.ignore_errors) log_out("%d error%s\n", errors, errors == 1 ? "" : "s");
  }
  release_buffers();
  return write_failed ? 1 : 0;
}
