// Where the sorter's games are: their offsets read from the index in runs,
// not an entry at a time.
#pragma once

#include <cstdint>

struct game_db;

// The offsets of games first .. first + n - 1 of db into offsets[0 .. n - 1]
// (index_read_offsets), without messages: an entry that cannot be read gives
// index_no_offset, and the read of that game (header_read_at) reads the
// entry again and says why it failed, as it would have without this.
void read_game_offsets(game_db* db, uint32_t first, uint32_t n, uint32_t* offsets);
