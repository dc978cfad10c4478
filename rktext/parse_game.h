// Parsing one game of a PGN file into the game being imported (import_game.h).
#pragma once

#include "rktext/import_game.h"
#include "rktext/options.h"
#include "rktext/pgn_scan.h"

struct log_sink;
struct pgn_importer;

// parse_game's results when the scanner stopped (tok_too_long,
// tok_read_error); nothing has been printed.
constexpr int parse_too_long = -2;
constexpr int parse_read_error = -3;

// What one parse_game call leaves for the next of the same importer.
struct parse_carry {
  // A tag line that ended a game inside a variation: it begins the next game.
  bool carried = false;
  int code = 0;
  int length = 0;
  char text[pgn_token_limit] = {};
  // A game failed in its tag section: its remaining tag lines are passed over.
  bool skip_tag_section = false;
};

// Starts a run: forgets what a failed game left for the next one.
void parse_begin(parse_carry& carry);

// Whether the next parse_game starts as at the beginning of a run: no tag
// line carried over from a failed game, no tag section being passed over.
bool parse_at_run_start(const parse_carry& carry);

// Parses the next game from the importer's scanner into its game, which
// reset_game cleared:
// its tags, then its main line up to the result, with moves, comments,
// symbols, NAGs and variations. Every move is checked by playing it and stored
// as its list position + 1; variations are bracketed by the bytes 255 and 128
// (not stored with -S); comments (not with -s), symbols and NAGs become
// comment data (annotation.h). Before the game's first tag line every other
// token is passed over, so a new game starts at a tag line of any name. A
// line longer than 180 moves is passed over from there to its end (not with
// -E), with a warning unless -q, and counted in game.lines_cut unless it is a
// variation dropped by -S; a comment the scanner cut (token_cut) sets
// game.comment_cut; a comment with letters transliterated (stored_from_text)
// adds one to game.texts_transliterated. With -L (options.lenient) move
// numbers are not checked, a move may be written in coordinate notation, and
// a null move ends its line
// the same way as the move limit (a warning unless -q, counted in
// game.null_cuts; a variation ended before its first move is not stored).
// At every token taken into the game, show_progress(log, options, progress).
// At the end of the main line the texts are finished (finish_texts), the move
// count and the result code are set (from the Result tag, else from the result
// token: 1-0, 0-1, 1/2 and * give 2, 0, 1 and 19; a game ended by ")" gets 19),
// and the game comment becomes the last comment-data entry.
// Returns 0 when the game ended at a result token or ")", 1 at the end of the
// file (a game that had begun is then reported as not stored), -1 after one
// message (the messages and their causes are listed in README.md, under
// "rktext — import PGN files"), parse_too_long or parse_read_error when the
// scanner stopped.
// After a failure the next call resumes at the next tag line; when the game
// failed in its tag section, the rest of that section is passed over first,
// and when it failed at a tag line inside a variation, that line begins the
// next game.
// Every message goes to log. Of the import's state only the importer's is
// read and changed (the moves are played on its game's position).
int parse_game(log_sink& log, pgn_importer& importer, const text_options& options,
               import_progress& progress);
