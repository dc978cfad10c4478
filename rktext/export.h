// Text export: the -e half of rktext.
#pragma once

#include <cstdio>

#include "rkbase/walk/walker.h"
#include "rktext/options.h"
#include "rktext/text_run.h"

struct game_rec;
struct log_sink;

// Writes games first_game..last_game of run.db to run.text in the format of
// the options ("pgn", "pgn_no_nag" or "cb"), with their delimiters, -s and
// -S: for each game its header, its movetext and its result, then a blank
// line. A game that cannot
// be read is skipped (game_read has reported it) and the export goes on; a
// defect in a game's move data ends its movetext where it was found, and its
// result and blank line are still written. Unless -q, prints the progress
// "%d%%\r" whenever the percentage changes.
// With options.threads above 1 the games are read, turned into text and
// written by that many threads (export_threads.h); the text and the messages
// are the same bytes in the same order as with one.
// Messages and progress go to sink (run.db reports on its own).
// Returns 0 after the last selected game, 1 when the game record cannot be
// allocated (the program's exit status).
int export_games(log_sink& sink, const text_options& options, const text_run& run);

// What writing games as text needs besides the games: the options and a
// walker that replays their moves, reused game after game. An exporter writes
// one game at a time; exporters are independent of each other, so that games
// can be written side by side, each by its own.
struct text_exporter {
  // REQUIRES: options and log outlive the exporter.
  text_exporter(const text_options& run_options, log_sink& log) : options(run_options), walk(log) {}

  const text_options& options;
  walker walk;  // its sink gets the messages about defects in a game's move data
};

// Writes the text of game g (read, not yet exported) to out: header, movetext
// and result with its blank line. Its players and source texts are changed in
// place (write_game_header). Messages go to the exporter's sink (its walker's).
void export_game(text_exporter& exporter, game_rec* g, std::FILE* out);
