// Move data: the stored moves of a game, one byte each, with variations.
//
//   1..127    a move: list position + 1 in the list gen_moves makes for the side to move
//   129..254  the same with the annotation bit: the move has a comment-data entry
//   255       variation start: an alternative to the move just played on this line
//   128       variation end
//   0         not a move (list position -1)
//
// A list position above 126 cannot be stored, and a move at list position 126
// cannot carry the annotation bit (the byte would read as a variation start).
#pragma once

#include <cstdint>

constexpr uint8_t md_annotated = 0x80;
constexpr uint8_t md_move_mask = 0x7F;
constexpr uint8_t md_variation_start = 255;
constexpr uint8_t md_variation_end = 128;
// Highest list position a move byte can name (without the annotation bit).
constexpr int md_max_list_position = 126;
