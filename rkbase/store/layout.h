// Stored layout of a database: the games file N.cbf and the index file N.cbi.
// Every number is big-endian. These bytes are read by ChessBase and Fritz and
// never change.
//
// Index file (.cbi): 32-bit entries; entry k at byte 4k.
//   entry 0              = count + 1
//   entry n (1..count+1) = offset of game n in the games file + n + 1
// Entry count + 1 is where the next game goes. An empty database has an empty
// games file and the 8-byte index 00 00 00 01 00 00 00 02.
//
// Games file (.cbf): no file header; game records follow each other without a gap.
// One game record:
//   header        14 bytes, scrambled (below)
//   texts         players_len + source_len bytes, scrambled together, no terminators
//   move data     moves_len bytes, bytes 1.. scrambled
//   comment data  comments_len bytes, as they are
//   start block   32 bytes + 1 move-number byte, only when the start flag is set
//
// Header bytes (descrambled):
//   0     year - 1900 as a signed byte; 127 = no year
//   1     result code: 0 = 0-1, 1 = draw, 2 = 1-0, other values are annotation texts
//   2-3   moves_len + 1
//   4     bits 0-5 players_len, bits 6-7 ECO bits 5-6
//   5     bits 0-5 source_len,  bits 6-7 ECO bits 7-8
//   6-7   comments_len
//   8, 9  White's and Black's rating code: 0 = none, else (rating - 1600) / 5
//   10    flags: bit 0 start position; with it bit 1 Black to move, bits 2-5
//         castling (White queen side, White king side, Black queen side, Black
//         king side); without it bits 1-5 ECO bits 0-4. Bit 6 kept, bit 7 deleted.
//   11    without start position: bits 0-5 ECO sub-code bits 0-5, bit 7 sub-code
//         bit 6; with it: bits 0-3 en-passant file (1..8). Bit 6 set by every
//         write. Masked in the file (header_mask).
//   12    move count
//   13    checksum
// ECO code e = (letter - 'A') * 100 + number + 1 (A00 = 1, E99 = 500), 0 = none.
#pragma once

#include <cstddef>
#include <cstdint>

// Index file.
constexpr std::size_t index_entry_size = 4;
constexpr std::size_t index_min_size = 2 * index_entry_size;  // entries 0 and 1

// Header size and byte positions.
constexpr std::size_t header_size = 14;
constexpr int hb_year = 0;
constexpr int hb_result = 1;
constexpr int hb_moves_len = 2;  // 2 bytes
constexpr int hb_players = 4;
constexpr int hb_source = 5;
constexpr int hb_comments_len = 6;  // 2 bytes
constexpr int hb_white_elo = 8;
constexpr int hb_black_elo = 9;
constexpr int hb_flags = 10;
constexpr int hb_extra = 11;
constexpr int hb_move_count = 12;
// The highest move count byte 12 holds: a game of more moves is stored with
// this count, and its real count is found in its move data.
constexpr uint16_t move_count_saturated = 255;
constexpr int hb_checksum = 13;

// Header byte 10.
constexpr uint8_t hf_start = 0x01;      // game has a start position
constexpr uint8_t hf_black = 0x02;      // with hf_start: Black to move
constexpr uint8_t hf_castle_wq = 0x04;  // with hf_start
constexpr uint8_t hf_castle_wk = 0x08;  // with hf_start
constexpr uint8_t hf_castle_bq = 0x10;  // with hf_start
constexpr uint8_t hf_castle_bk = 0x20;  // with hf_start
constexpr uint8_t hf_eco_bits = 0x3E;   // without hf_start: ECO bits 0-4
constexpr uint8_t hf_deleted = 0x80;    // game marked deleted
// Header byte 11.
constexpr uint8_t hx_written = 0x40;   // set by every write
constexpr uint8_t hx_ep_file = 0x0F;   // with hf_start
constexpr uint8_t hx_sub_low = 0x3F;   // without hf_start: sub-code bits 0-5
constexpr uint8_t hx_sub_high = 0x80;  // without hf_start: sub-code bit 6
// Header bytes 4 and 5.
constexpr uint8_t hl_len = 0x3F;  // text length
constexpr uint8_t hl_eco = 0xC0;  // ECO bits

constexpr uint8_t year_none = 127;
constexpr int year_base = 1900;
constexpr int elo_base = 1600;
constexpr int elo_step = 5;
constexpr int elo_max = elo_base + elo_step * 255;  // the largest rating a code holds
static_assert(elo_max == 2875);
constexpr int eco_per_letter = 100;

// Header scrambling: byte i is XORed with header_key * header_key_mul^(13 - i).
constexpr uint8_t header_key = 101;
constexpr uint8_t header_key_mul = 3;
// Byte 11 is also XORed with (byte 4 & 63) + (byte 5 & 63) + header_mask_add.
constexpr uint8_t header_mask_add = 14;
// Checksum forms: the first is accepted when reading only, the second is written.
//   first:  byte 13 == byte 5 + byte 9 + checksum_a_mul * byte 0
//   second: byte 13 == checksum_b_mul * (byte 8 + 1) * byte 3 * byte 0
constexpr uint8_t checksum_a_mul = 37;
constexpr uint8_t checksum_b_mul = 193;  // -63 mod 256

// Texts of n bytes: byte i is XORed with n * text_key_mul^(n - i).
constexpr uint8_t text_key_mul = 3;
constexpr std::size_t text_max_read = 63;     // 6 bits of header byte 4/5
constexpr std::size_t text_max_written = 47;  // longer texts are cut when written

// Move data of n bytes: byte i (i >= 1) is XORed with
// moves_key * (n + 1) * moves_key_mul^(n - 1 - i); byte 0 is stored plain.
constexpr uint8_t moves_key = 49;
constexpr uint8_t moves_key_mul = 7;

// Start-position block: byte 4r + t holds the square (file 2t, rank r) in its high
// nibble and (file 2t + 1, rank r) in its low nibble. Followed by one byte: the
// start move number - 1.
constexpr std::size_t start_block_size = 32;
constexpr std::size_t start_record_size = start_block_size + 1;

// Comment data: byte 0 and the end of every entry are comment_mark; text lines are
// separated by comment_line_break. An entry: move evaluation code, position
// evaluation code, prefix symbol code, one spare byte, then the text.
constexpr uint8_t comment_mark = 255;
constexpr uint8_t comment_line_break = 254;
constexpr std::size_t comment_codes = 4;
