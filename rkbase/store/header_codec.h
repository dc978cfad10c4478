// The 14-byte game header as bytes: scrambling, masking, checksum, the ECO code
// bits and the size of the game record a header describes; and the scrambling of
// the players and source texts. Pure functions on bytes in memory: no file is
// read or written here (header.h reads and writes headers). Layout in
// store/layout.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rkbase/store/layout.h"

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

// The 9-bit ECO code of a descrambled header, 0..511 (0 = none, A00 = 1 ..
// E99 = 500; above 500 only in damaged headers). Meaningful only without a
// start position, whose flags byte holds other bits in place of ECO bits 0-4.
unsigned header_eco(const uint8_t h[header_size]);

// Stores the low 9 bits of e as the ECO code bits of h, leaving every other
// bit of bytes 4, 5 and 10 as it is. For headers without a start position.
void header_put_eco(uint8_t h[header_size], unsigned e);

// Bytes of the whole game record a descrambled header describes: header, texts,
// move data, comment data and, with the start flag, the start block and its
// move-number byte. At most 131 243 (every length at its largest).
uint32_t header_record_size(const uint8_t h[header_size]);
