// The duplicate finder: games of one database whose main lines agree.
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

struct game_db;
struct game_rec;
struct dup_index;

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

// Compares two whole games (read with game_read). When both have move data and
// their main lines agree as far as the shorter goes (main_line_equal), writes
// the pair's line with a's and b's numbers to out (write_duplicate), flushes
// out and returns 1; otherwise writes nothing and returns 0.
int report_duplicate(std::FILE* out, const game_rec* a, const game_rec* b);

// Screening of a candidate by its descrambled header alone, for a game a that
// has an ECO code: false when the candidate is marked deleted, has a start
// position, has an ECO code other than a's, or has a year other than a's (a
// candidate without year passes; a game a without year meets only those).
bool candidate_may_match(const uint8_t header[header_size], const game_rec* a);

// The straightforward search, comparing game a with every later game: looks
// for duplicates of game a (read whole; no start position) among the games
// a->number + 1 .. last of db and reports each with report_duplicate, in the
// order of their numbers. When a has an ECO code a candidate is first screened
// by its header (header_read, candidate_may_match) and read whole only when it
// passes; when a has none, every later game is read and compared, deleted and
// set-up games included. A candidate that cannot be read is passed over.
// Messages are silenced for the whole search (log_quiet). candidate is a
// working record; it is left cleared. Returns the lines written.
// The reference for the indexed search, and its stand-in when the index could
// not be built.
int find_duplicates_reference(std::FILE* out, game_db* db, const game_rec* a, game_rec* candidate,
                              uint32_t last);

// The duplicate search for game a as the checker runs it: the lines
// find_duplicates_reference would write, found through index when it is not
// null (dup_index_build over a range that ends at last), else by that search.
// Returns the lines written.
int find_duplicates(std::FILE* out, dup_index* index, game_db* db, const game_rec* a,
                    game_rec* candidate, uint32_t last);
