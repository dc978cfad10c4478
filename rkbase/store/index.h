// The index file: where each game of the games file starts.
#pragma once

#include <cstdint>

struct game_db;
struct game_rec;

// Returned by index_game_offset when the entry could not be read.
constexpr uint32_t index_no_offset = 0xFFFFFFFFu;

// True when the entry of game n can describe offset: an entry holds
// offset + n + 1 in 32 bits, and the value must neither wrap round nor reach
// index_no_offset. This bounds a games file at just under 4 GiB.
constexpr bool index_entry_fits(uint32_t n, uint64_t offset) {
  return offset + n + 1 < index_no_offset;
}

// Seeks the index to 0 and sets db->count to entry 0 minus 1. 0, or -1 when the
// entry could not be read (count is then 0).
int index_read_count(game_db* db);

// Writes every byte still buffered for the games file and the index to the
// files (file_flush), then db->count + 1 as entry 0, and has it in the file
// before returning: the count never names a game whose bytes are not there.
// 0, or -1 after "error writing file \"%s\"" (or file_seek's message).
int index_write_count(game_db* db);

// Offset of game n in the games file: entry n - n - 1 (unsigned 32-bit). n =
// count + 1 gives the end of the last game, where the next game goes. On a failed
// read (reported by file_read or file_seek) returns index_no_offset. A damaged entry may give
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

// Seeks the index to 4n and writes offset + n + 1 as entry n, in the file
// before returning unless db->hidden. 0, or -1 after "error writing file
// \"%s\"" (or file_seek's message).
int index_write_entry(game_db* db, uint32_t n, uint32_t offset);

// Entries are moved in runs of this many by the two calls below: one read or
// write per run instead of a seek and a read or write per game, for callers
// that walk the whole index (the fast merge).
constexpr uint32_t index_run_entries = 1024;

// index_game_offset of games first .. first + n - 1 into offsets, one read per
// run of entries. A run that cannot be read whole is read entry by entry with
// index_game_offset, with its messages and its index_no_offset. Leaves the
// index position undefined.
void index_read_offsets(game_db* db, uint32_t first, uint32_t n, uint32_t* offsets);

// Writes entries first .. first + n - 1 for the n offsets, each as
// index_write_entry writes it, with one write per run of entries (each in the
// file before the next unless db->hidden), stopping at the first write that
// fails. 0, or -1 after "error writing file \"%s\"" (or file_seek's message);
// the runs before the failed one are written.
int index_write_offsets(game_db* db, uint32_t first, uint32_t n, const uint32_t* offsets);

// Seeks the games file to the offset of game g->number. 0, or -1 when the entry
// could not be read or the games file could not be positioned (after file_read's
// or file_seek's message).
int index_seek_game(game_db* db, const game_rec* g);
