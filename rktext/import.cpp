/*
 * Runs a PGN import: import_games allocates the importer, opens the database for appending, then
 * parses either on threads or sequentially. It finishes with the scan-stop message or the summary,
 * which sets the exit status. import_sequential loops reset, parse, finish and settle until
 * settle_game stops returning settle_next.
 */
#include "rktext/import.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rktext/import_game.h"
#include "rktext/import_outcome.h"
#include "rktext/import_threads.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_importer.h"
#include "rktext/pgn_scan.h"

int import_sequential(log_sink& sink, pgn_importer& im, const text_options& o, game_db* database,
                      import_state& state) {
  import_game& game = im.game;
  parse_begin(im.carry);
  int r;
  do {
    // Clears the previous game, so its moves and tags cannot carry into this one.
    reset_game(game);
    r = parse_game(sink, im, o, state.progress);
    finish_record(game);
    // The parse result reaches settling only through outcome_of; r now holds settle_game's
    // verdict.
    r = settle_game(o, database, state, outcome_of(game, r), game.rec);
  } while (r == settle_next);
  return r;
}

int import_games(log_sink& sink, const text_options& o, const text_run& run) {
  pgn_importer* im = importer_new(sink);
  if (im == nullptr) return -1;
  // Opening the database failed: the importer is freed and the status is 1.
  if (db_append_begin(run.db, nullptr) != 0) {
    log_msg(sink, "error opening database %s", o.database_name);
    importer_free(im);
    return 1;
  }
  import_state state;
  int r;
  if (o.threads > 1) {
    r = import_threaded(sink, o, run, state, *im);
  } else {
    // Only the sequential path starts the scanner here; the threaded path is given run instead.
    pgn_scan_start(im->scan, run.text, o.text_name, o.lenient);
    r = import_sequential(sink, *im, o, run.db, state);
  }
  importer_free(im);
  if (r == parse_too_long || r == parse_read_error) {
    // The scanner cannot go on: the run ends at once with status 1, without
    // its closing lines; the games stored before stay stored and counted.
    print_scan_stop(sink, r);
    return 1;
  }
  print_summary(sink, o, state);
  return import_status(state);
}
