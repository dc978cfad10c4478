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

// The scanner's state is per thread: every thread scans its own input.

// Text of the token just returned, terminated; valid until the next pgn_lex.
extern thread_local char token_text[pgn_token_limit];
// Its length (a stray NUL has length 1 and an empty text).
extern thread_local int token_length;
// True when the token is a comment longer than pgn_token_limit whose words
// did not all fit token_text. Such a comment's text has every run of white
// space written as one blank; a shorter comment's text is as described at
// tok_comment.
extern thread_local bool token_cut;
// Line of the input the scanner stands on: 1 for the first line, plus 1 for
// every line feed consumed (in white space, in brace comments, at the end of
// rest-of-line comments, and after a tag line).
extern thread_local uint32_t line_number;
// Name of the file being scanned, as given to pgn_scan_start; messages about a
// place in it name it with line_number. Not owned.
extern thread_local const char* pgn_file_name;
// Reading strictly, the token the lenient reading would have made at the
// place of the token just returned, when it is longer: tok_coord_move or
// tok_null_move, with its text in lenient_text ("e2e4" where the strict
// reading returned "e2", "--" where it returned the stray '-'); else 0 and an
// empty text. Always 0 when reading leniently. Lets a refusal say that the
// lenient reading takes what it refused.
extern thread_local int lenient_code;
extern thread_local char lenient_text[8];

// Starts scanning in (named name, for messages) from its current position, at
// the beginning of a line, with line_number 1. A UTF-8 byte-order mark at that position is skipped.
// The stream is read in pieces of at most 1024 bytes; a carriage return right
// before a line feed is dropped everywhere, any other one is an ordinary
// character. Bytes 128..255 may stand inside brace comments and tag lines and
// are stray characters elsewhere; a NUL byte belongs to no token (a comment or
// tag line holding one does not match) and is always a stray character.
// With lenient, moves in coordinate notation and null moves are tokens of
// their own (tok_coord_move, tok_null_move); without it they are read as the
// strict reading always has (e2e4 as the moves e2 and e4, -- as two stray
// characters), and lenient_code tells what they would have been.
// The caller keeps the stream and the name while scanning and closes the
// stream.
void pgn_scan_start(std::FILE* in, const char* name, bool lenient = false);

// Where a scan reads from: size bytes at text, then the stream rest (null:
// nothing more). Neither is owned; both stay valid while scanning.
struct pgn_source {
  const char* text = nullptr;
  std::size_t size = 0;
  std::FILE* rest = nullptr;
  uint32_t first_line = 1;  // line_number of the first character
  bool file_start = true;   // the input begins a file: a byte-order mark is skipped
};

// pgn_scan_start for a source: the same scan, from the source's bytes and
// then its stream, with line_number starting at first_line. A source that
// does not begin a file begins at the beginning of a line.
void pgn_scan_start_source(const pgn_source& source, const char* name, bool lenient);

// Ends this thread's scan: releases the memory a long comment made it take
// (a thread that ends must call it); pgn_lex returns tok_end until the next
// start.
void pgn_scan_end();

// Whether a token returned since the start was decided by asking for a
// character behind the end of the input: a brace comment or a tag line whose
// closing character was looked for up to it. Every other token ends at a line
// feed at the latest without looking behind it, so that for an input ending
// in a line feed a false result says that the tokens are the ones a longer
// input beginning with the same bytes gives, up to the last one.
bool pgn_scan_end_seen();

// Whether tok_end has been returned since the start.
bool pgn_scan_end_returned();

// Returns the next token's code (tok_end at the end of the file) and leaves
// its text in token_text. Skips white space, line feeds, ";" comments and
// lines beginning with "%".
// A "{" with no "}" behind it before the end of the input or a NUL is
// returned as the stray character '{', with line_number at its line.
// Returns tok_too_long for a token of pgn_token_limit characters or more
// (not a comment) and
// tok_read_error when reading the stream fails, with an empty token_text;
// either stops the scanner, and every later call returns the same code.
// Nothing is printed.
int pgn_lex();
