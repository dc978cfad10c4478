// The duplicate finder: games of one database whose main lines agree, found
// by comparing every pair (the reference) or through the index
// (duplicates_index.h); both write the lines of duplicate_report.h, or hand
// the pairs to a caller (the checker's report and the finder's -D use the one
// matcher, so that they always agree).
#pragma once

#include <cstdint>
#include <cstdio>

#include "rkbase/store/layout.h"
#include "rkbase/walk/duplicate_report.h"

struct game_db;
struct game_rec;
struct dup_index;

// Compares two whole games (read with game_read). When both have move data,
// neither has a start position, and their main lines agree as far as the
// shorter goes (main_line_equal), writes
// the pair's line with a's and b's numbers to out (write_duplicate), flushes
// out and returns 1; otherwise writes nothing and returns 0.
int report_duplicate(std::FILE* out, const game_rec* a, const game_rec* b);

// As report_duplicate, handing the pair to pair(a's side, b's side, context)
// instead of writing it. Returns 1 for a pair, else 0.
int match_duplicate(const game_rec* a, const game_rec* b, dup_pair_fn pair, void* context);

// Screening of a candidate by its descrambled header alone, for a game a (read
// whole, no start position) that has an ECO code: dup_screen_passes with the
// fields of the candidate's header and of a's.
bool candidate_may_match(const uint8_t header[header_size], const game_rec* a);

// The straightforward search, comparing game a with every later game: looks
// for duplicates of game a (read whole; no start position) among the games
// a->number + 1 .. last of db and reports each with report_duplicate, in the
// order of their numbers. When a has an ECO code a candidate is first screened
// by its header (header_read, candidate_may_match) and read whole only when it
// passes; when a has none, every later game is read and compared, deleted
// games included (set-up games never match). A candidate that cannot be read is passed over.
// Messages are silenced for the whole search (db's sink). candidate is a
// working record; it is left cleared. Returns the lines written.
// The reference for the indexed search, and its stand-in when the index could
// not be built.
int find_duplicates_reference(std::FILE* out, game_db* db, const game_rec* a, game_rec* candidate,
                              uint32_t last);

// The search check_database runs: indexed (the program's) builds the index
// and searches through it; reference builds none, so that find_duplicates
// always compares every pair. Both write the same lines; the tests compare them.
enum class dup_search { indexed, reference };

// The duplicate search for game a as the checker runs it: the lines
// find_duplicates_reference would write, found through index when it is not
// null (dup_index_build over a range that ends at last), else by that search.
// Returns the lines written.
int find_duplicates(std::FILE* out, dup_index* index, game_db* db, const game_rec* a,
                    game_rec* candidate, uint32_t last);

// find_duplicates handing each pair to pair(a's side, b's side, context)
// instead of writing its line: the same pairs in the same order, so that a
// program acting on duplicates agrees with the checker's report. Returns the
// pairs found.
int find_duplicate_pairs(dup_index* index, game_db* db, const game_rec* a, game_rec* candidate,
                         uint32_t last, dup_pair_fn pair, void* context);
