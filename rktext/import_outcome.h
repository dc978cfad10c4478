// What becomes of each game an import run parses (counted, stored, skipped,
// or the end of the run), and the run's closing lines. The same for a run on
// one thread and for one whose games are parsed ahead by several: the thread
// that writes settles the games one at a time in the order of the file.
#pragma once

#include <cstdint>

#include "rktext/import_game.h"
#include "rktext/options.h"

struct game_db;
struct game_rec;
struct log_sink;

// What a run did, for its closing lines.
struct import_totals {
  uint32_t stored = 0;   // games written (with -t: games that would be)
  uint32_t skipped = 0;  // games that failed (-I)
  uint32_t games_with_comment_cut = 0;
  uint32_t texts_cut = 0;
  uint32_t lines_cut = 0;
  uint32_t null_cuts = 0;
  uint32_t nags_folded = 0;   // stored as another NAG of the same symbol ($11 as $10)
  uint32_t nags_dropped = 0;  // without a symbol to store ($9, $146)
  // Set-up games stored without their ECO code: the header holds castling
  // rights where other games hold the code.
  uint32_t eco_dropped = 0;
  // Players and source texts and comments whose letters of another script
  // (Cyrillic, Greek) were stored transliterated to Latin letters.
  uint32_t texts_transliterated = 0;
};

struct import_state {
  import_progress progress;
  import_totals totals;
  // A game that was read but could not be written (a full disk) makes the
  // run fail: the games of the file did not all reach the database.
  bool write_failed = false;
  // Without -I a failing game ends the run before the end of the file, and
  // the run fails: the games behind it were not read.
  bool stopped = false;
  // The ordinal of the game the run stopped at (a failing game, or one that
  // could not be written).
  uint32_t stopped_at = 0;
};

// settle_game's results besides the scanner stops (parse_too_long,
// parse_read_error), which it passes on without settling anything.
constexpr int settle_next = 0;  // the next game is parsed
constexpr int settle_end = 1;   // the run ends here (its closing lines follow)

// Settles one parse_game call: the ordinal of a game parsed (or failed, with
// -I) moves on; a game parsed whole with its ordinal in the range is written
// to database as game count + 1 (not with -t) and counted with its cuts; a
// failed game is counted as skipped with -I (also one the end of the file cut
// short) and ends the run without it (state.stopped); a game that cannot be
// written ends the run (state.write_failed). rec is the parsed record with
// its moves_len and comments_len set (finish_record), used only when the game
// is written.
int settle_game(const text_options& options, game_db* database, import_state& state,
                const parse_outcome& outcome, game_rec* rec);

// The message of a scanner stop (parse_too_long or parse_read_error) on
// sink, after which the run ends with status 1 and no closing lines.
void print_scan_stop(log_sink& sink, int result);

// The closing lines (import.h describes them) on sink; with -q only the line
// of what was cut, prefixed "warning: ", on standard error (sink's capture
// when it has one).
void print_summary(log_sink& sink, const text_options& options, const import_state& state);

// The run's exit status after its closing lines: 1 when a game could not be
// written or a failing game stopped the run, else 0.
int import_status(const import_state& state);
