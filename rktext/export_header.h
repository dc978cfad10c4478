// The header of an exported game: the tag section ("pgn", "pgn_no_nag") or the
// two header lines ("cb"), followed by the start position when there is one.
#pragma once

#include <cstdio>

#include "rkbase/walk/translate.h"

struct game_rec;
struct log_sink;

// Result text of a result code as PGN writes it: 0 "0-1", 1 "1/2-1/2",
// 2 "1-0", any other "*". In "cb" the game's result is result_text instead.
const char* pgn_result_text(int code);

// Writes g's header to out in format (format_cb or format_pgn, options.h), its
// stored texts translated in set. The round is
// taken from the players text, else from the source text, and the annotator
// from the source text (take_round, take_annotator); both texts are tidied.
// g->players and g->source are changed in place. "memory exhausted" goes to
// sink.
void write_game_header(log_sink& sink, game_rec* g, int format, text_set set, std::FILE* out);
