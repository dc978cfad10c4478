// What a game must be to be selected: the criteria read from a game's header
// and texts, parsed from their option texts and tested on a game record.
#pragma once

#include <cstdint>
#include <string>

struct game_rec;
struct log_sink;

// An inclusive range of numbers; a criterion not given is not active.
struct number_range {
  bool active = false;
  int32_t low = 0;
  int32_t high = 0;
};

// The criteria of the header and texts, all combined with AND.
struct header_criteria {
  std::string player;   // "-p": folded pattern (text_fold.h), empty = any
  std::string white;    // "-w"
  std::string black;    // "-b"
  std::string source;   // "-s"
  number_range year;    // "-y"
  number_range eco;     // "-e": ECO codes as numbers, A00 = 1 .. E99 = 500
  number_range rating;  // "-E": both players' ratings must lie in it
  number_range moves;   // "-m": header byte 12
  int result = -1;      // "-R": a result code whose text the game's must equal,
                        // result_unfinished, or -1 = any
  // A pattern holds a character no stored text can hold: no game matches.
  bool matches_nothing = false;
};

// Reads a number range "x-y", "x" (x alone), "x-" (x and above) or "-y" (up
// to y) of numbers 0..999999 into *r (active). Returns 0, or -1 for any other
// text (nothing printed; *r unchanged).
int parse_number_range(const char* text, number_range* r);

// Reads an ECO range "B20-B99" or one code "C42" (letters A-E, either case,
// two digits each; the first not after the second) into *r as the numbers of
// header_criteria::eco. Returns 0, or -1 (nothing printed; *r unchanged).
int parse_eco_range(const char* text, number_range* r);

// The "-R" value of "*": every game without one of the three results, the
// games a PGN export writes with the result "*" (unfinished games, stored
// with the evaluation "=", and games that carry an evaluation instead).
constexpr int result_unfinished = 64;

// The result code a "-R" text names: "1-0" 2, "0-1" 0, "1/2" (or
// "1/2-1/2") 1, "*" result_unfinished, or the text of a stored evaluation
// result ("+-", "=", "+/-", ... as result_text shows them, without the
// trailing blank). Returns the header byte 1 value (or result_unfinished),
// or -1 for a text that names none.
int parse_result(const char* text);

// Folds a pattern typed for -p, -w, -b or -s into *folded (fold_pattern).
// Returns 0; pattern_unstorable when the pattern holds a character no stored
// text can hold (*folded unchanged); or -1 for an empty pattern or one that
// cannot be folded.
constexpr int pattern_unstorable = 1;
int parse_pattern(log_sink& sink, const char* typed, std::string* folded);

// True when the game (read with game_read_header) meets every active
// criterion of c (never when c.matches_nothing). Players and source are
// folded before matching; a game with
// no year, no ECO code or a missing rating fails the criterion on it.
bool header_matches(const header_criteria& c, const game_rec* g);
