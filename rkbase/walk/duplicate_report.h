// The duplicate report as both searches write it (duplicates.h, the reference
// comparing every pair; duplicates_index.h, the indexed one): the line of a
// pair, and the header screen of a candidate.
//
// Duplicates file (text, appended to): per database checked a line with its
// name, then one line per pair found: "%lu / %lu " with the two game numbers
// (the earlier first) followed by markers, each ending in a blank:
//   m= m< m>   move counts (header byte 12) equal, first lower, first higher
//   v= v< v>   after m=: both games have variations; move data of equal
//              length, first shorter, first longer
//   v~         after m=: exactly one of the two has variations
// After m= nothing more is written when neither game has variations.
#pragma once

#include <cstdint>
#include <cstdio>

#include "rkbase/store/layout.h"

// The fields of one game that its duplicate line shows.
struct duplicate_side {
  uint32_t number;     // game number
  uint8_t move_count;  // header byte 12
  bool variations;     // the move data holds a variation start (byte 255)
  uint16_t moves_len;  // bytes of move data
};

// Writes the line of the pair a / b: "%lu / %lu " with the numbers, the
// markers, a newline. Does not flush.
void write_duplicate(std::FILE* out, const duplicate_side& a, const duplicate_side& b);

// Receiver of the pairs a search finds, for callers that want the pairs
// rather than their lines: called once per pair, a the game searched for, b
// the later game, in the order the lines would be written.
using dup_pair_fn = void (*)(const duplicate_side& a, const duplicate_side& b, void* context);

// The header fields the screen compares, as stored.
struct dup_screen_fields {
  uint8_t flags;  // header byte 10: deleted, start position
  uint16_t eco;   // ECO code of the header (0 none, A00 = 1); meaningless with a start position
  uint8_t year;   // header byte 0: year - 1900, year_none = none
};

// The screen of a candidate for game a, applied when a has an ECO code (and,
// as every game searched for, no start position): false when the candidate is
// marked deleted, has a start position, has an ECO code other than a's, or has
// a year other than a's (a candidate without year passes; a game a without
// year meets only those).
// Inline: the indexed search runs it on every candidate it collects.
inline bool dup_screen_passes(const dup_screen_fields& candidate, const dup_screen_fields& a) {
  if ((candidate.flags & (hf_deleted | hf_start)) != 0) return false;
  if (candidate.eco != 0 && candidate.eco != a.eco) return false;
  // Equal years are equal bytes; a game without year meets only such.
  return candidate.year == year_none || candidate.year == a.year;
}
