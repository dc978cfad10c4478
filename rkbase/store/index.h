// The index file: where each game of the games file starts.
#pragma once

#include <cstdint>

struct game_db;
struct game_rec;

// Returned by index_game_offset when the entry could not be read.
constexpr uint32_t index_no_offset = 0xFFFFFFFFu;

// Seeks the index to 0 and sets db->count to entry 0 minus 1. 0, or -1 when the
// entry could not be read (count is then 0).
int index_read_count(game_db* db);

// Seeks the index to 0 and writes db->count + 1 as entry 0. Returns the number of
// bytes written (4 on success; fewer after "error writing file \"%s\"").
long index_write_count(game_db* db);

// Offset of game n in the games file: entry n - n - 1 (unsigned 32-bit). n =
// count + 1 gives the end of the last game, where the next game goes. On a failed
// read (reported by file_read) returns index_no_offset. A damaged entry may give
// an offset beyond the games file; reading the game there then fails.
uint32_t index_game_offset(game_db* db, uint32_t n);

// Offset where the next game goes: index_game_offset(db, db->count + 1), checked
// against the last game. When game count's header reads and passes its checksum,
// the offset must not lie before the end of that game (header, texts, move and
// comment data, start block): a damaged entry there would make the next game
// written overwrite it. Such an offset gives index_no_offset after
// "index file \"%s\" is damaged"; a failed read of an entry gives
// index_no_offset after file_read's message. A last game that cannot be read is
// no game to keep, and sets no bound. Leaves the games file's position alone.
uint32_t index_append_offset(game_db* db);

// Seeks the index to 4n and writes offset + n + 1 as entry n. Returns the number
// of bytes written (4 on success; fewer after "error writing file \"%s\"").
long index_write_entry(game_db* db, uint32_t n, uint32_t offset);

// Seeks the games file to the offset of game g->number. 0, or -1 when the entry
// could not be read (after file_read's message).
int index_seek_game(game_db* db, const game_rec* g);
