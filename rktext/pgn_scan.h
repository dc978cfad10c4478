// The PGN scanner: splits the text of a PGN file into the tokens the import
// reads (tag lines, move numbers, SAN moves, symbols, NAGs, results, comments,
// variation brackets and stray characters), counting lines as it goes.
// The scanner decides only the shape of a token; the import judges it. Moves
// are read as the PGN dialect of the move grammar (san_grammar.h) spells them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "rkbase/chess/san_grammar.h"
#include "rktext/pgn_place.h"

// Token codes returned by pgn_lex. A stray character is returned as its own
// code 1..255 (bytes 128..255 included), except NUL, which would read as the
// end of the file and is returned as tok_nul.
enum pgn_token : int {
  tok_end = 0,  // end of the file, returned again by every later call
  tok_nul = 256,

  tok_tag_first = 300,  // tag line with the name pgn_tag_names[code - tok_tag_first]
  tok_tag_last = 335,
  tok_tag_other = 336,  // tag line with any other name; the import ignores its value

  tok_white_number = 350,  // "12", "12."
  tok_black_number = 351,  // "12...", "12 . .."

  // SAN moves: tok_san_base + the move shape (san_grammar.h) that parse_move
  // takes, 356 (e4) to 369 (O-O-O).
  tok_san_base = 355,
  tok_san_first = tok_san_base + 1,
  tok_san_last = tok_san_base + shape_count,

  // Read only by the lenient reading (pgn_scan_start): a move in
  // coordinate notation (coord_parse.h: "e2e4", "e7e8q") and a null move
  // ("--", "Z0").
  tok_coord_move = 370,
  tok_null_move = 371,

  tok_check = 380,        // +
  tok_mate = 381,         // #
  tok_good = 382,         // !
  tok_mistake = 383,      // ?
  tok_interesting = 384,  // !?
  tok_dubious = 385,      // ?!
  tok_brilliant = 386,    // !!
  tok_blunder = 387,      // ??
  tok_nag = 388,          // $ and digits

  tok_white_wins = 400,      // 1-0, 1:0
  tok_black_wins = 401,      // 0-1, 0:1
  tok_result_unknown = 402,  // *
  tok_draw = 403,            // 1/2, 1/2-1/2, 1/2:1/2, draw

  tok_comment = 420,  // {...}: braces and line feeds blanked in token_text
  tok_variation_start = 421,
  tok_variation_end = 422,

  // The scanner cannot go on; it returns the same code on every later call.
  tok_too_long = 430,    // a token other than a comment of pgn_token_limit characters or more
  tok_read_error = 431,  // reading the input failed
};
static_assert(tok_san_last < tok_coord_move && tok_null_move < tok_check);

// The token code of a move of the shape, and the shape of a move token.
constexpr int san_token(int shape) { return tok_san_base + shape; }
constexpr int token_shape(int code) { return code - tok_san_base; }
constexpr bool is_san_token(int code) { return code >= tok_san_first && code <= tok_san_last; }

// True for the codes of a stopped scanner.
constexpr bool is_scan_stop(int code) { return code == tok_too_long || code == tok_read_error; }

// The tag names with a meaning of their own, in code order from tok_tag_first.
// Matched exactly, case included.
inline constexpr std::array<std::string_view, 36> pgn_tag_names = {
    "Event",        "Site",       "Date",       "Round",       "White",     "Black",
    "Result",       "WhiteTitle", "BlackTitle", "WhiteElo",    "BlackElo",  "WhiteUSCF",
    "BlackUSCF",    "WhiteNA",    "BlackNA",    "WhiteType",   "BlackType", "EventDate",
    "EventSponsor", "Section",    "Stage",      "Board",       "Opening",   "Variation",
    "SubVariation", "ECO",        "NIC",        "Time",        "UTCTime",   "UTCDate",
    "TimeControl",  "SetUp",      "FEN",        "Termination", "Annotator", "Mode",
};
static_assert(tok_tag_first + static_cast<int>(pgn_tag_names.size()) - 1 == tok_tag_last);

// True for every tag line token, the 36 known names and the others.
inline bool is_tag_token(int code) { return code >= tok_tag_first && code <= tok_tag_other; }

// A token of this many characters or more does not fit the scanner's buffer,
// and no more text than this can be looked at to decide a token: a tag line
// this long, or a move number followed by this many blanks gives tok_too_long
// too. White space, ";" comments and "%" lines are skipped with no limit.
// A brace comment longer than this is read whole however long it is (up to
// a gigabyte, and as memory allows; else tok_too_long), and its text is cut
// to fit token_text (token_cut).
inline constexpr int pgn_token_limit = 2047;

// Where a scan reads from: size bytes at text, then the stream rest (null:
// nothing more). Neither is owned; both stay valid while scanning.
struct pgn_source {
  const char* text = nullptr;
  std::size_t size = 0;
  std::FILE* rest = nullptr;
  uint32_t first_line = 1;  // line_number of the first character
  bool file_start = true;   // the input begins a file: a byte-order mark is skipped
};

// Bytes the scanner holds at once: a whole window from a token's start, one
// character to tell whether the input goes on behind it, and a fresh piece of
// the input. Only a long comment makes it take more (from the heap).
inline constexpr int pgn_scan_buffer_size = 64 * 1024;

// One entry of the scanner's cache of what the token table made of a short
// text (pgn_scan.cpp).
struct pgn_near_entry {
  uint64_t text = 0;
  int16_t best_code = 0;
  int8_t best_length = 0;
  int8_t size = -1;  // -1: empty
  int16_t lenient_code = 0;
  int8_t lenient_length = 0;
};
inline constexpr int pgn_near_cache_bits = 10;

// One scan of one input: the token just read, the line the scan stands on,
// and the buffer and look-ahead behind them. Every scanner is independent of
// every other, so that several inputs can be scanned at once, in one thread
// or in several (a scanner is used by one thread at a time). The object is
// large (its buffer is inside it): make it on the heap. It cannot be copied,
// as its buffer may point into itself.
struct pgn_scanner {
  // Text of the token just returned, terminated; valid until the next pgn_lex.
  char token_text[pgn_token_limit] = {};
  // Its length (a stray NUL has length 1 and an empty text).
  int token_length = 0;
  // True when the token is a comment longer than pgn_token_limit whose words
  // did not all fit token_text. Such a comment's text has every run of white
  // space written as one blank; a shorter comment's text is as described at
  // tok_comment.
  bool token_cut = false;
  // Line of the input the scanner stands on: 1 for the first line, plus 1 for
  // every line feed consumed (in white space, in brace comments, at the end
  // of rest-of-line comments, and after a tag line).
  uint32_t line_number = 1;
  // Name of the file being scanned, as given to pgn_scan_start; messages
  // about a place in it name it with line_number (pgn_scan_place). Not owned.
  const char* file_name = nullptr;
  // Reading strictly, the token the lenient reading would have made at the
  // place of the token just returned, when it is longer: tok_coord_move or
  // tok_null_move, with its text in lenient_text ("e2e4" where the strict
  // reading returned "e2", "--" where it returned the stray '-'); else 0 and
  // an empty text. Always 0 when reading leniently. Lets a refusal say that
  // the lenient reading takes what it refused.
  int lenient_code = 0;
  char lenient_text[8] = {};

  // The reading state below is pgn_scan.cpp's alone.
  // The input: the bytes at source_text (source_left of them not yet read),
  // then the stream input (null: none).
  const char* source_text = nullptr;
  std::size_t source_left = 0;
  std::FILE* input = nullptr;
  // The buffer is fixed_buffer unless a comment longer than a window had to
  // be held whole; then it is a larger heap copy, kept until the next start.
  unsigned char* buffer = fixed_buffer;
  int capacity = pgn_scan_buffer_size;
  int pos = 0;  // next unscanned character
  int end = 0;  // end of the characters read so far
  // Characters dropped from the front of the buffer so far: buffer[i] is
  // character consumed + i of the input.
  int64_t consumed = 0;
  // A "{" before this input offset has no "}" behind it (the end of the input
  // or a NUL comes first), found by an earlier look.
  int64_t unclosed_before = -1;
  bool input_done = true;
  bool mark_checked = false;  // the byte-order mark test has been made
  bool held_cr = false;       // a piece ended in a carriage return
  bool at_line_start = true;
  bool reading_leniently = false;
  int failure = 0;            // tok_too_long or tok_read_error once the scanner has stopped
  bool end_seen = false;      // pgn_scan_end_seen
  bool end_returned = false;  // pgn_scan_end_returned
  pgn_near_entry near_cache[std::size_t{1} << pgn_near_cache_bits];
  unsigned char fixed_buffer[pgn_scan_buffer_size];

  pgn_scanner() = default;
  pgn_scanner(const pgn_scanner&) = delete;
  pgn_scanner& operator=(const pgn_scanner&) = delete;
  // Releases the memory a long comment made the scanner take.
  ~pgn_scanner();
};

// The place the scanner stands on, for a message about it.
inline pgn_place pgn_scan_place(const pgn_scanner& s) { return {s.file_name, s.line_number}; }

// Starts scanning in (named name, for messages) from its current position, at
// the beginning of a line, with line_number 1. A UTF-8 byte-order mark at that
// position is skipped.
// The stream is read in pieces of at most 1024 bytes; a carriage return right
// before a line feed is dropped everywhere, any other one is an ordinary
// character. Bytes 128..255 may stand inside brace comments and tag lines and
// are stray characters elsewhere; a NUL byte belongs to no token (a comment or
// tag line holding one does not match) and is always a stray character.
// With lenient, moves in coordinate notation and null moves are tokens of
// their own (tok_coord_move, tok_null_move); without it they are read as the
// strict reading always has (e2e4 as the moves e2 and e4, -- as two stray
// characters), and lenient_code tells what they would have been.
// Whatever the scanner held of an earlier scan is forgotten. The caller keeps
// the stream and the name while scanning and closes the stream.
void pgn_scan_start(pgn_scanner& s, std::FILE* in, const char* name, bool lenient = false);

// pgn_scan_start for a source: the same scan, from the source's bytes and
// then its stream, with line_number starting at first_line. A source that
// does not begin a file begins at the beginning of a line.
void pgn_scan_start_source(pgn_scanner& s, const pgn_source& source, const char* name,
                           bool lenient);

// Ends the scan: releases the memory a long comment made the scanner take;
// pgn_lex returns tok_end until the next start.
void pgn_scan_end(pgn_scanner& s);

// Whether a token returned since the start was decided by asking for a
// character behind the end of the input: a brace comment or a tag line whose
// closing character was looked for up to it. Every other token ends at a line
// feed at the latest without looking behind it, so that for an input ending
// in a line feed a false result says that the tokens are the ones a longer
// input beginning with the same bytes gives, up to the last one.
bool pgn_scan_end_seen(const pgn_scanner& s);

// Whether tok_end has been returned since the start.
bool pgn_scan_end_returned(const pgn_scanner& s);

// Returns the next token's code (tok_end at the end of the file) and leaves
// its text in s.token_text. Skips white space, line feeds, ";" comments and
// lines beginning with "%".
// A "{" with no "}" behind it before the end of the input or a NUL is
// returned as the stray character '{', with line_number at its line.
// Returns tok_too_long for a token of pgn_token_limit characters or more
// (not a comment) and
// tok_read_error when reading the stream fails, with an empty token_text;
// either stops the scanner, and every later call returns the same code.
// Nothing is printed.
int pgn_lex(pgn_scanner& s);
