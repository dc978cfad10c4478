// The duplicate finder's index: every game of the range read once, its
// screening fields and main line kept in memory, and the main lines sorted so
// that the games a game can match are found without comparing every pair.
//
// Two main lines match when one is the start of the other (main_line_equal).
// Sorted in byte order, with a line before its continuations, the games whose
// main line continues game a's (or equals it) follow a's group of equal lines
// as one block, and the games whose main line is a shorter start of a's stand
// in the groups of a's chain of prefixes. A query visits those groups only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "rkbase/walk/duplicate_report.h"

struct game_db;
struct game_rec;

// One game of the range as the search needs it after the index is built.
struct dup_game {
  uint32_t group;      // sorted position of the first game with the same main line
  uint16_t moves_len;  // bytes of move data
  uint16_t eco;   // ECO code of the header (0 none, A00 = 1); meaningless with a start position
  uint8_t year;   // header byte 0: year - 1900, 127 = none
  uint8_t flags;  // header byte 10: deleted, start position, ECO bits
  uint8_t move_count;  // header byte 12
  uint8_t state;       // dup_readable, dup_variations
};
constexpr uint8_t dup_readable = 0x01;    // game_read succeeded
constexpr uint8_t dup_variations = 0x02;  // the move data holds a variation start
static_assert(sizeof(dup_game) == 12);

struct dup_index {
  uint32_t first;       // game number of games[0]
  uint32_t count;       // games first .. first + count - 1
  dup_game* games;      // count entries
  uint32_t sorted;      // games in the sorted order: readable and with move data
  uint32_t* order;      // sorted entries: game index (number - first)
  uint32_t* up;         // at a group's first position: first position of the
                        // group of its longest shorter start, or dup_no_group
  uint32_t* group_end;  // at a group's first position: end of the group
  uint32_t* block_end;  // at a group's first position: end of the groups that
                        // continue its main line (the group included)
  uint32_t* block_max;  // per dup_block positions: the highest game index there
  uint32_t* found;      // result buffer of one query, sorted entries
};
constexpr uint32_t dup_no_group = 0xFFFFFFFFu;
constexpr uint32_t dup_block = 64;

// The main line of move data as the duplicate comparison sees it: the move
// bytes without the annotation bit, variations skipped, up to where the data
// ends (also inside a variation) -- the sequence main_line_equal compares.
// Writes at most len bytes to out and returns their number.
int dup_main_line(const uint8_t* moves, int len, uint8_t* out);

// Reads games first..last of db (game_read, messages silenced) and builds the
// index. REQUIRES first <= last <= db->count.
// Returns a new index (release with dup_index_free), or null when memory is
// short; nothing is printed either way, so a caller can fall back to the
// straightforward search with output unchanged.
dup_index* dup_index_build(game_db* db, uint32_t first, uint32_t last);

// Releases the index; null is ignored.
void dup_index_free(dup_index* x);

// Writes the duplicates of game a (read whole, no start position) among the
// later games of the index, exactly the lines find_duplicates_reference writes
// for it, in the same order (write_duplicate's format), and flushes out once
// after them.
// Returns the lines written, or -1 when the index does not hold a as read (a
// outside it, or its record differs from a): the caller then searches
// without it.
int dup_index_report(std::FILE* out, dup_index* x, const game_rec* a);

// As dup_index_report, handing each pair to pair(a's side, b's side, context)
// instead of writing it. Returns the pairs, or -1 as dup_index_report.
int dup_index_pairs(dup_index* x, const game_rec* a, dup_pair_fn pair, void* context);
