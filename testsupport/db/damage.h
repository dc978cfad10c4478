// Damaging a database the ways a disk does, for tests of what every reader and
// writer makes of it: flipped bytes in a game's header (with or without a
// checksum that still passes), texts, move data, comment data or start block;
// a truncated games file or index; index entries changed, swapped or pointing
// past the end; a count that lies; zero-length files.
//
//   std::vector<game_parts> parts = game_layout(dir.file("games"));
//   damage_flip(dir.file("games.cbf"), parts[1].moves + 2);
//   damage_set_count(dir.file("games"), 40);
//
// Databases are named by their path without extension (name.cbf, name.cbi).
// Every function works on the bytes of the files directly and returns false,
// changing nothing, when the file cannot be read or written or the place named
// lies outside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the parts of one game lie in the games file, as offsets from its start.
// A part that the game does not have is empty (its offset equals the next one).
struct game_parts {
  uint32_t header;       // the 14 header bytes
  uint32_t texts;        // players and source texts
  uint32_t moves;        // move data
  uint32_t comments;     // comment data
  uint32_t start_block;  // 32-byte start block and move-number byte
  uint32_t end;          // the first byte after the game
};

// The parts of every game of a sound database, in game order (game n at n - 1).
// Empty when the database cannot be read or a game does not fit its file.
std::vector<game_parts> game_layout(const std::string& db);

// XORs the byte at offset of the file at path with mask.
bool damage_flip(const std::string& path, uint64_t offset, uint8_t mask = 0xFF);

// XORs header byte `byte` (0..13, as descrambled) of game n (1..), found
// through its index entry, with mask.
// With fix_checksum the header is stored again with a checksum that passes, so
// that the damage reaches the readers behind the checksum test; without it the
// stored byte is flipped as a disk would flip it, and the checksum fails when it
// covers the byte (bytes 0, 3, 5, 8, 9 and 13).
bool damage_header(const std::string& db, uint32_t game, int byte, uint8_t mask, bool fix_checksum);

// Cuts the file at path to size bytes (size must not exceed its length).
bool damage_truncate(const std::string& path, uint64_t size);

// The stored value of index entry n (entry 0 = count + 1; entry n = offset of
// game n + n + 1), or false.
bool index_entry(const std::string& db, uint32_t n, uint32_t* value);

// Stores value as index entry n (the raw stored value; see index_entry).
bool damage_set_entry(const std::string& db, uint32_t n, uint32_t value);

// Points index entry n at offset of the games file (stored as offset + n + 1),
// for example past its end.
bool damage_point_entry(const std::string& db, uint32_t n, uint32_t offset);

// Exchanges the stored values of index entries a and b.
bool damage_swap_entries(const std::string& db, uint32_t a, uint32_t b);

// Makes entry 0 claim count games.
bool damage_set_count(const std::string& db, uint32_t count);

// Empties the file at path (it stays, with length 0).
bool damage_zero_length(const std::string& path);
