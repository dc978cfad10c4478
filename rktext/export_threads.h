// The export with several threads: one at a time reads the next game, the
// threads turn the games they read into text in memory side by side, and the
// program's own thread writes the texts, and the messages made while reading
// and writing them, in game order.
#pragma once

#include "rktext/options.h"
#include "rktext/text_run.h"

struct log_sink;

// export_games with options.threads worker threads (2..64): the same text, the
// same messages in the same places (a message made in the middle of a game's
// text comes after the text written before it, as a single thread writes it)
// and the same progress lines. At most 64 games per thread are in flight (4
// batches of 16), so the memory in use does not grow with the number of games.
// Returns 0 after the last selected game; 1 when the records of the games in
// flight cannot be allocated (before anything is written), or when a game's
// text could not be kept in memory ("memory exhausted"; the text written
// so far ends with the game before it). Everything is printed on sink; while
// the run lasts run.db reports to a sink of the reading thread's, whose
// messages are printed on sink in their places, and it is given back the
// sink it had at the end.
int export_games_threaded(log_sink& sink, const text_options& options, const text_run& run);
