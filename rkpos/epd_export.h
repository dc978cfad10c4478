// EPD export: one line per game of the database, the start position followed
// by the operations of rkpos/epd_ops.h, taken from the game's main line or
// from a Fritz analysis comment on its first move.
#pragma once

#include <cstdint>
#include <cstdio>

struct game_db;
struct log_sink;
struct pos_options;

// Writes one EPD line to out for every game first..last of db (both
// inclusive, within 1..db->count; an empty range writes nothing). A game that
// cannot be read is skipped (the store has reported why). Unless
// options->quiet, prints "game: %lu\r" after each line (log_progress).
// Honours options->ignore_fritz. The messages about the games' moves and
// Fritz comments and the progress lines go to sink.
// Returns 0, or -1 when the game record cannot be allocated.
int epd_export(log_sink& sink, const pos_options* options, game_db* db, std::FILE* out,
               uint32_t first, uint32_t last);
