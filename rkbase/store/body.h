// The game body as stored: move-data scrambling and the start-position block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rkbase/runtime/board.h"
#include "rkbase/store/layout.h"

// Scrambles (or descrambles: the operation is its own inverse) n bytes of move
// data in place. Byte 0 stays as it is; so does move data of one byte.
void moves_scramble(uint8_t* p, std::size_t n);

// Packs a board into the 32-byte start-position block (low 4 bits of each square).
void start_block_pack(const board& b, uint8_t out[start_block_size]);

// Unpacks a 32-byte start-position block into a board (every square 0..15).
void start_block_unpack(const uint8_t in[start_block_size], board& b);
