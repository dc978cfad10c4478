// PGN import: the -i half of rktext.
#pragma once

#include "rktext/options.h"
#include "rktext/text_run.h"

struct game_db;
struct import_state;
struct log_sink;
struct pgn_importer;

// Reads the PGN file run.text (named options.text_name) and appends its games
// to run.db (with options.threads above 1 parsing them on that many threads:
// import_threads.h; the same database bytes and messages), following the options (range of ordinals, -s, -S, -t, -I, -E, -L,
// -q). Unless -q the run ends with "game: <ordinal of the last game read>",
// then, when anything was cut to fit the database, one line counting the
// games with comments cut, the texts cut, the lines cut at the move limit,
// the lines cut at a null move and the NAGs folded and dropped (counted over
// the games stored; with -q this line alone, as a warning on standard error),
// then the set-up games that lost their ECO code, the texts transliterated,
// then with -I
// "<n> games stored, <m> skipped" (a game the end of the file cut short is
// skipped too; with -t "would be stored"), without -I after a failing game
// "import stopped at game <n>: ... the rest of <file> not read".
// Returns the program's exit status: 0 when the file was read to its end; 1
// when a failing game ended the run without -I (the games before it stay
// stored); 1 when a game could not be written to the database (the games
// before it stay stored and counted); 1 right after "fatal error - scanner
// input buffer overflow" or "read() in flex scanner failed" when the scanner
// stops (also with -I; the closing lines are not printed); -1 when its buffers
// cannot be allocated. Everything is printed on sink.
int import_games(log_sink& sink, const text_options& options, const text_run& run);

// The import's loop on one thread: parses the games from the importer's
// scanner as it was started (pgn_scan_start), settling each (settle_game),
// until the run ends; the parse prints on sink. settle_end, or the scanner
// stop (parse_too_long, parse_read_error) that ended it.
int import_sequential(log_sink& sink, pgn_importer& importer, const text_options& options,
                      game_db* database, import_state& state);
