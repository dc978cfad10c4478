#include "rktext/import.h"

#include <cstdio>
#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rktext/comment_layout.h"
#include "rktext/import_game.h"
#include "rktext/import_tags.h"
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

// What a run did, for its closing lines.
struct import_totals {
  uint32_t stored = 0;   // games written (with -t: games that would be)
  uint32_t skipped = 0;  // games that failed (-I)
  uint32_t games_with_comment_cut = 0;
  uint32_t texts_cut = 0;
  uint32_t lines_cut = 0;
  uint32_t null_cuts = 0;
};

void count_cuts(import_totals& totals) {
  if (game.comment_cut) ++totals.games_with_comment_cut;
  totals.texts_cut += static_cast<uint32_t>(game.texts_cut);
  totals.lines_cut += static_cast<uint32_t>(game.lines_cut);
  totals.null_cuts += static_cast<uint32_t>(game.null_cuts);
}

const char* plural(uint32_t n) { return n == 1 ? "" : "s"; }

// The closing lines: the ordinal of the last game read, then what was cut
// (each kind that occurred), then what became of the games: with -I how many
// were stored and skipped, without it, after a failing game, that the rest of
// the file was not read.
void print_summary(const text_options& o, uint32_t ordinal, const import_totals& t, bool stopped) {
  log_out("game: %u\n", static_cast<unsigned>(ordinal));
  if (t.games_with_comment_cut + t.texts_cut + t.lines_cut + t.null_cuts > 0) {
    char line[256];
    int n = std::snprintf(line, sizeof line, "cut to fit the database:");
    const char* separator = " ";
    if (t.games_with_comment_cut > 0) {
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                         "%s%u game%s with comments over %d lines of %d characters", separator,
                         static_cast<unsigned>(t.games_with_comment_cut),
                         plural(t.games_with_comment_cut), comment_max_lines, comment_line_width);
      separator = ", ";
    }
    if (t.texts_cut > 0) {
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                         "%s%u text%s over %d characters", separator,
                         static_cast<unsigned>(t.texts_cut), plural(t.texts_cut), text_limit);
      separator = ", ";
    }
    if (t.lines_cut > 0) {
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                         "%s%u line%s over 180 moves", separator,
                         static_cast<unsigned>(t.lines_cut), plural(t.lines_cut));
      separator = ", ";
    }
    if (t.null_cuts > 0)
      std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                    "%s%u line%s at a null move", separator, static_cast<unsigned>(t.null_cuts),
                    plural(t.null_cuts));
    log_out("%s\n", line);
  }
  const char* verb = o.test_mode ? "would be stored" : "stored";
  if (o.ignore_errors)
    log_out("%u game%s %s, %u skipped\n", static_cast<unsigned>(t.stored), plural(t.stored), verb,
            static_cast<unsigned>(t.skipped));
  else if (stopped)
    log_out("import stopped at game %u: %u game%s %s, the rest of %s not read\n",
            static_cast<unsigned>(ordinal + 1), static_cast<unsigned>(t.stored), plural(t.stored),
            verb, o.text_name);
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

  pgn_scan_start(run.text, o.text_name, o.lenient);
  parse_begin();
  import_progress progress;
  import_totals totals;
  // A game that was read but could not be written (a full disk) makes the
  // run fail: the games of the file did not all reach the database.
  bool write_failed = false;
  // Without -I a failing game ends the run before the end of the file, and
  // the run fails: the games behind it were not read.
  bool stopped = false;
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
    const bool in_range = progress.ordinal >= o.first_game && progress.ordinal <= o.last_game;
    if (r == 0 && in_range) {
      if (o.test_mode || write_game(database) == 0) {
        ++totals.stored;
        count_cuts(totals);
      } else {
        write_failed = true;
        r = -1;
      }
    }
    // A game the end of the file cut short is not stored either.
    if (r == 1 && game.header_seen && o.ignore_errors) ++totals.skipped;
    if (r == -1 && o.ignore_errors) {
      ++totals.skipped;
      r = 0;
    }
  } while (r == 0);
  if (r == -1 && !write_failed) stopped = true;

  if (!o.quiet) print_summary(o, progress.ordinal, totals, stopped);
  release_buffers();
  return write_failed || stopped ? 1 : 0;
}
