#include "rktext/import.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rktext/import_game.h"
#include "rktext/import_outcome.h"
#include "rktext/import_threads.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_scan.h"

int import_sequential(const text_options& o, game_db* database, import_state& state) {
  parse_begin();
  int r;
  do {
    reset_game();
    r = parse_game(o, state.progress);
    finish_record();
    r = settle_game(o, database, state, outcome_of(r), game.rec);
  } while (r == settle_next);
  return r;
}

int import_games(log_sink& sink, const text_options& o, const text_run& run) {
  if (game_buffers_new(sink) != 0) return -1;
  if (db_append_begin(run.db, nullptr) != 0) {
    log_msg(sink, "error opening database %s", o.database_name);
    game_buffers_free();
    return 1;
  }
  import_state state;
  int r;
  if (o.threads > 1) {
    r = import_threaded(sink, o, run, state);
  } else {
    pgn_scan_start(run.text, o.text_name, o.lenient);
    r = import_sequential(o, run.db, state);
  }
  pgn_scan_end();
  game_buffers_free();
  if (r == parse_too_long || r == parse_read_error) {
    // The scanner cannot go on: the run ends at once with status 1, without
    // its closing lines; the games stored before stay stored and counted.
    print_scan_stop(sink, r);
    return 1;
  }
  print_summary(sink, o, state);
  return import_status(state);
}
