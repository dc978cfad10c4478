// One game in memory, reused game after game, and the whole-game read and append.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rkbase/runtime/board.h"
#include "rkbase/store/layout.h"

struct game_db;
struct log_sink;

struct game_rec {
  uint32_t number;                  // game number; set by the caller before a read or write
  uint16_t players_len;             // bytes of players (0..63 read; at most 47 written)
  uint16_t source_len;              // bytes of source (same limits)
  uint16_t moves_len;               // bytes of move data
  uint16_t comments_len;            // bytes of comment data
  uint8_t header[header_size];      // descrambled header; owns the bits no field decodes
  char players[text_max_read + 2];  // "White-Black", NUL-terminated
  char source[text_max_read + 2];   // event, place, round..., NUL-terminated
  uint8_t* moves;                   // owned (xalloc) move data, descrambled, or null
  uint8_t* comments;                // owned (xalloc) comment data, or null
  board start_board;                // position the game starts from
  int16_t year;                     // 0 = unknown
  uint16_t white_elo;               // 0 = none
  uint16_t black_elo;               // 0 = none
  uint16_t move_count;              // header byte 12
  uint16_t start_ply;  // ply of the first move: 1 = White at move 1; 2m-1 / 2m at move m
  uint8_t ep_file;     // en-passant file of the start position, 1..8; 0 = none
  char eco_letter;     // 'A'..'E'; 0 = no ECO code
  uint8_t eco_number;  // 0..99
  uint8_t eco_sub;     // 0..127
};
// Values read from a damaged file stay within what their bits can hold, not within
// the chess meaning: start_board squares 0..15, ep_file 0..15, eco_letter up to 'F',
// players_len/source_len 0..63. Readers of these fields must not index by them
// unchecked.
// Allocated zero-filled by xalloc and released with free(): no constructors.
static_assert(std::is_trivial_v<game_rec> && std::is_standard_layout_v<game_rec>);

// A new zero-filled record from xalloc (release with game_free), or null after
// "memory exhausted" on sink.
game_rec* game_new(log_sink& sink);

// Releases moves and comments and sets every field (number included) to zero.
// Null is ignored.
void game_clear(game_rec* g);

// game_clear, then releases the record. Null is ignored.
void game_free(game_rec* g);

// Reads game g->number's header (header_read), decodes it into players_len,
// source_len, moves_len, comments_len, year, white_elo, black_elo, move_count,
// eco_letter, eco_number, eco_sub, and reads players and source (always
// NUL-terminated). Does not touch moves, comments, start_board, start_ply, ep_file.
// 0; -1 after a read message; -2 after "game %lu: checksum error".
int game_read_header(game_db* db, game_rec* g);

// game_read_header of game g->number at offset, read from the index by the
// caller (header_read_at, also for index_no_offset). Results and messages as
// game_read_header.
int game_read_header_at(game_db* db, game_rec* g, uint32_t offset);

// Encodes the fields into g->header (keeping every bit no field owns), cuts
// players_len and source_len above 47 to 47 in the record (and the texts with
// them), and writes the header and the texts at the games file's current
// position. 0, or -1 after file_write's message.
int game_write_header(game_db* db, game_rec* g);

// Reads the whole game g->number: game_read_header, then the move data
// (descrambled), the comment data and, when the header says so, the start
// position. Without a start position: start_board = initial_board,
// start_ply = 1, ep_file = 0. With one, start_ply comes from the move-number
// byte, taken unsigned (move numbers 1..256), and header flag bit 1.
// REQUIRES: g->moves and g->comments are null (a cleared record).
// 0; -2 after "game %lu: checksum error"; -1 after a read or memory message (a
// game whose offset or lengths reach beyond the end of the file fails this
// way). The buffers read so far stay in g and are released by game_clear.
int game_read(game_db* db, game_rec* g);

// The part of game_read after a successful game_read_header of g: the move
// data, the comment data and the start position. For a caller that must tell
// a shortage of memory from a game that cannot be read: after a failure,
// moves (comments) is null while moves_len (comments_len) is not only when
// memory was short. Results, messages and requirements as game_read.
int game_read_body(game_db* db, game_rec* g);

// game_read of game g->number at offset, read from the index by the caller
// (header_read_at, also for index_no_offset): a program that reads games in
// an order of its own reads the index once instead of an entry a game.
// Results, messages and requirements as game_read.
int game_read_at(game_db* db, game_rec* g, uint32_t offset);

// Appends the whole game at the games file's current position, which must be the
// end of the last game (index_game_offset(db, db->count + 1)): header and texts
// (game_write_header), move data (scrambled from a copy; g->moves is not
// changed), comment data as it is, start block and move-number byte when header
// flag bit 0 is set; then index entry g->number + 1 = the end of this game.
// Unless db->hidden, the game's bytes are in the file (file_flush) before the
// entry is written, and the entry before the call returns.
// Does not change db->count: on success the caller adds 1 and writes it with
// index_write_count.
// 0 on success; -1 after a write, seek or memory message, or after
// "game %lu: \"%s\" would pass the 4 GiB limit of a games file" when the
// game's end cannot be recorded (index_entry_fits). On failure no index
// entry describes the partial bytes and the games file is put back at the
// position where this game began, so that the next game written replaces them.
// Programs append through db_append_game (append.h), which finds that position
// and keeps the count; this is the part of it that writes one game.
// REQUIRES: g->moves and g->comments hold moves_len and comments_len bytes.
int game_write(game_db* db, game_rec* g);
