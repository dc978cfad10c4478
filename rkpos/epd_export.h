// EPD export: one line per game of the database, the start position followed
// by the operations of rkpos/epd_ops.h, taken from the game's main line or
// from a Fritz analysis comment on its first move.
#pragma once

#include <cstdint>
#include <cstdio>

struct game_db;
struct pos_options;

// Writes one EPD line to out for every game first..last of db (both
// inclusive, within 1..db->count; an empty range writes nothing). A game that
// cannot be read is skipped (the store has reported why). Unless
// options->quiet, prints "game: %lu\r" after each line. Honours
// options->ignore_fritz.
// Returns 0, or -1 when the game record cannot be allocated.
int epd_export(const pos_options* options, game_db* db, std::FILE* out, uint32_t first,
               uint32_t last);

// The walk callback of the export (ply of the move just made; -1 and -2 at a
// variation's start and end), for the game and options of the epd_export in
// progress. Main-line moves only: the first move may start a Fritz analysis
// (unless options->ignore_fritz); otherwise pm gets the first move and the pv every move.
// 0 to go on; 1 after a complete Fritz analysis, -1 after a failed one (the
// walk stops, what was gathered is written).
int epd_export_callback(int ply);
