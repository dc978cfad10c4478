// Building a game's sort key from its header and texts.
#pragma once

#include <cstdint>

#include "rkbase/store/index.h"
#include "rkorder/sort_key.h"

struct game_db;

// Fills key for game number of db: zeroes it, keeps number in it, reads and
// checks the header and reads the texts (never the move or comment data). The
// players text keeps its first "-" position as read in white_len and
// black_start; then the round group is cut out of the players text (or, when
// it has none, of the source text), the first bracketed group is cut out of
// the source text and both texts are tidied. offset is the game's offset as
// index_read_offsets gives it, or index_no_offset to have the entry read here.
// Returns 0; -1 after a read message; -2 after "game %lu: checksum error".
int build_sort_key(game_db* db, uint32_t number, sort_key* key, uint32_t offset = index_no_offset);
