// The 14-byte game header as stored: scrambling, masking and checksum, and the
// scrambling of the players and source texts. Layout in store/layout.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rkbase/store/layout.h"

struct game_db;
struct game_rec;

// Turns 14 bytes as read from the file into the header as kept in game_rec:
// undoes the scrambling and the mask of byte 11. Does not test the checksum.
void header_unscramble(uint8_t h[header_size]);

// True when a descrambled header passes either checksum form.
bool header_checksum_ok(const uint8_t h[header_size]);

// Turns a header as kept in game_rec into the 14 bytes to write: sets bit 6 of
// byte 11, computes the checksum (the form that is written), masks byte 11 and
// scrambles. h is changed in place; header_write works on a copy.
void header_scramble(uint8_t h[header_size]);

// Scrambles (or descrambles: the operation is its own inverse) the n text bytes
// of a game, players text followed by source text.
void text_scramble(uint8_t* p, std::size_t n);

// Seeks the games file to game g->number (index_seek_game), reads the 14 bytes
// into g->header, descrambles them and tests the checksum.
// 0; -1 when the entry or the header could not be read (file_read's message;
// a short read is reported as "error reading file \"%s\" (EOF)"); -2 after
// "game %lu: checksum error" (g->header then holds the descrambled bytes).
int header_read(game_db* db, game_rec* g);

// Writes g->header, checksummed, masked and scrambled, at the games file's current
// position. g->header is not changed. 0, or -1 after file_write's message.
int header_write(game_db* db, const game_rec* g);
