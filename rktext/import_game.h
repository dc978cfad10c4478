// The game being imported from PGN: its record, its move data and comment data
// as they are built, and the per-game state of the parser. Each reader of a
// PGN input has its own (pgn_importer.h), reused game after game.
#pragma once

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

#include <cstdint>

#include "rkbase/runtime/board.h"
#include "rktext/comment_layout.h"
#include "rktext/pgn_place.h"

struct game_rec;
struct log_sink;

// Added at the end of a refusal that the lenient reading (-L) would not make,
// where it reads on past it: a move number out of place (when the move after
// it is one the side to move can play, or a result), a full-move number 0 in
// a FEN, a legal move in coordinate notation, a null move.
inline constexpr const char* lenient_hint = " (-L reads it)";

// Capacities of the per-run buffers. The stored lengths are 16-bit header
// fields; both limits lie well inside them.
constexpr int import_move_capacity = 1024;
constexpr int import_comment_capacity = 16384;

// Deepest variation nesting accepted. Without -S the move buffer allows at most
// half its size (a start marker and a move per level); with -S nothing is
// stored, and the same bound keeps the parser's recursion small.
constexpr int import_max_depth = import_move_capacity / 2;

// Result codes of the header (byte 1).
constexpr uint8_t result_black_wins = 0;
constexpr uint8_t result_draw = 1;
constexpr uint8_t result_white_wins = 2;
constexpr uint8_t result_other = 19;  // "*" and any other Result value

// A move stored in the move data, as far as annotating it needs: where its
// byte is, and where its comment-data entry starts (or would be inserted: the
// entries of every move stored after it, variations included, lie behind).
struct stored_move {
  int byte_pos;   // index in the move data; -1 = no move
  int entry_pos;  // offset in the comment data
  int ply;        // for messages
  char text[16];  // the move as written, for messages
};

// Saved tag values, each an xalloc copy or null.
enum saved_tag { tag_event, tag_site, tag_round, tag_white, tag_black, tag_annotator, tag_count };

struct import_game {
  game_rec* rec;              // the record written by game_write; moves/comments point below
  uint8_t* moves;             // import_move_capacity bytes
  uint8_t* comments;          // import_comment_capacity bytes
  int move_bytes;             // bytes stored in moves (moves and variation markers)
  int comment_bytes;          // bytes stored in comments; 1 after reset (the leading 255)
  bool comment_overflow;      // comments became full: nothing more is annotated
  uint8_t pending_move_eval;  // symbol codes waiting for the last move, 0 = none
  uint8_t pending_position_eval;
  uint8_t pending_prefix;
  char* saved[tag_count];
  // Bit 1 << tag set: that saved value had letters transliterated.
  unsigned saved_transliterated;
  bool header_seen;    // a tag line of this game has been taken
  bool movetext_seen;  // a token other than a tag line has been taken
  bool result_tag;     // a Result tag gave the result code
  int depth;           // variation nesting, 0 on the main line
  int main_line_moves;
  int start_ply_from_fen;  // ply set by a FEN tag, 0 without one
  int16_t utc_year;        // the UTCDate tag's year, 0 without one: used when Date gives none
  stored_move anchor;      // the move annotations go to: the last move of the current line
  // What was cut to fit the store, counted in the run's closing lines.
  bool comment_cut;  // a comment (or the game comment) lost words
  int texts_cut;     // players and source texts cut at text_limit (0..2)
  int lines_cut;     // lines cut at the move limit
  int null_cuts;     // lines cut at a null move (-L)
  int nags_folded;   // NAGs stored as another of the same symbol (nag_import_fate)
  int nags_dropped;  // NAGs with no symbol to store, 1..139 and beyond
  // Players and source texts and comments with letters transliterated to
  // Latin ones (stored_from_text).
  int texts_transliterated;
  // The game comment (annotation.h): its words so far, when given.
  comment_layout game_comment;
  bool game_comment_given;
  // The position the moves are played on, and the list of the last move read.
  position pos;
  move_list_t list;
};

// Progress of an import run: games parsed so far (the ordinal of the last one
// in the file), and the ordinal at which the next progress line is printed.
// A thread that parses ahead of the one that prints (deferred) only notes
// that the point of a progress line was reached; the printing thread shows
// it later at that place.
constexpr uint32_t progress_step = 5;
struct import_progress {
  uint32_t ordinal = 0;
  uint32_t next_mark = progress_step;
  bool deferred = false;
  bool reached = false;  // deferred: show_progress was called
};

struct text_options;

// Deferred: sets progress.reached. Otherwise, unless -q, prints "game:
// <ordinal>\r" on log (log_progress) when progress.ordinal has reached
// progress.next_mark, which then moves on by progress_step.
void show_progress(log_sink& log, const text_options& options, import_progress& progress);

// What a run keeps of one parse_game call besides the record: its result and
// what the closing lines count.
struct parse_outcome {
  int result;
  bool header_seen;
  bool comment_cut;
  int texts_cut;
  int lines_cut;
  int null_cuts;
  int nags_folded;
  int nags_dropped;
  int texts_transliterated;
};

// The outcome of the call that returned result, from the game it parsed.
parse_outcome outcome_of(const import_game& game, int result);

// Allocates the game's record and buffers. 0, or -1 after "memory exhausted"
// on sink (nothing is left allocated).
// REQUIRES: the game is zeroed or was emptied by game_buffers_free.
int game_buffers_new(log_sink& sink, import_game& game);

// Releases what game_buffers_new allocated and the saved values; the game is
// empty afterwards. Nothing is released twice.
void game_buffers_free(import_game& game);

// Sets the record's moves_len and comments_len from the data built (a
// comment data holding only its leading 255 is stored as none): the record
// is then ready to be written.
void finish_record(import_game& game);

// Clears the game: releases saved values and the game comment, zeroes the
// record and points its moves and comments at the buffers, start_ply 1,
// start_board the initial position, comment data holding its leading 255,
// no anchor, nothing cut; game.pos the initial position, with en-passant
// state 0.
// REQUIRES: game.rec, game.moves and game.comments are allocated.
void reset_game(import_game& game);

// Releases the saved tag values and the game comment (nothing else).
void release_game_values(import_game& game);

// Appends one byte to the move data. 0, or -1 after "%s(%u): move buffer full!"
// on log naming the place at.
int store_move_byte(import_game& game, uint8_t b, log_sink& log, const pgn_place& at);

// Prints one message about the place at in the PGN file on log (log_msg): its
// file name and line number (no name when it is null) as "%s(%u): ", then
// the formatted text.
void import_msg(log_sink& log, const pgn_place& at, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
