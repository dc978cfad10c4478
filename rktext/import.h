// PGN import: the -i half of rktext.
#pragma once

#include "rktext/options.h"
#include "rktext/text_run.h"

// Reads the PGN file run.text (named options.text_name) and appends its games
// to run.db, following the options (range of ordinals, -s, -S, -t, -I, -E,
// -q). Returns the program's exit status: 0 when its loop has ended (also at
// a game with an error in the PGN); 1 when a game could not be written to the
// database (the games before it stay stored and counted); 1 right after
// "fatal error - scanner input buffer overflow" or "read() in flex scanner
// failed" when the scanner stops (also with -I; the closing "game:" lines are
// not printed); -1 when its buffers cannot be allocated.
int import_games(const text_options& options, const text_run& run);
