// "-D": which games leave when duplicates are dropped. Every pair the
// checker's duplicate search reports (rkverify -d over the same range, the
// one matcher of rkbase/walk/duplicates.h) has a poorer game, and that game
// loses: the one with fewer moves (header byte 12), then the one with less
// move data (fewer variations), then the one with less comment data, and
// on a full tie the later one. A game that loses no pair keeps its place, so
// the richest game of every group of duplicates stays.
#pragma once

#include <cstdint>

struct game_db;

// The poorer game of a pair: b_number when the two are equal in every way.
// Counts are compared as moves, then move data, then comment data.
struct dup_merit {
  uint32_t number;
  uint8_t move_count;
  uint16_t moves_len;
  uint16_t comments_len;
};
uint32_t duplicate_loser(const dup_merit& a, const dup_merit& b);

// Runs the duplicate search over games first..last of db as the checker does
// (indexed, or comparing every pair when memory for the index is short) and
// sets lost[n - first] to 1 for every game n that loses a pair; other entries
// are left as they are. Messages about unreadable games are silenced: the
// caller reports them when it reads the games itself.
// REQUIRES first <= last <= db->count; lost holds last - first + 1 entries.
// Returns the number of pairs, or -1 after "memory exhausted".
int mark_duplicate_losers(game_db* db, uint32_t first, uint32_t last, uint8_t* lost);
