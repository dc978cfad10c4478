// Reading and writing a game's 14-byte header in the games file. The bytes
// themselves (scrambling, checksum) are header_codec.h's.
#pragma once

#include "rkbase/store/header_codec.h"

struct game_db;
struct game_rec;

// Seeks the games file to game g->number (index_seek_game), reads the 14 bytes
// into g->header, descrambles them and tests the checksum.
// 0; -1 when the entry or the header could not be read, or the games file could
// not be positioned (the file layer's message; a short read is reported as
// "error reading file \"%s\" (EOF)"); -2 after "game %lu: checksum error"
// (g->header then holds the descrambled bytes).
int header_read(game_db* db, game_rec* g);

// header_read of game g->number whose offset the caller has read from the
// index already (index_read_offsets): seeks the games file to offset instead
// of reading the entry; index_no_offset (an entry that could not be read)
// has the entry read here, with its message. Results and messages as
// header_read.
int header_read_at(game_db* db, game_rec* g, uint32_t offset);

// Writes g->header, checksummed, masked and scrambled, at the games file's current
// position. g->header is not changed. 0, or -1 after file_write's message.
int header_write(game_db* db, const game_rec* g);
