// The movetext of an exported game: the walker's visitor that writes move
// numbers, SAN moves, symbols or NAGs, comments and variation brackets, with
// the words wrapped before column 72.
#pragma once

#include <cstdint>
#include <cstdio>

#include "rktext/options.h"
#include "rktext/text_out.h"

struct game_rec;
class walker;

// Lines are broken before a move number, move or comment word would reach this
// column (counting from 0), and after a move that passes it.
constexpr int wrap_column = 72;

// Output state of one game being written, set up by movetext_begin and
// passed to every call that writes a part of its movetext. Each game written
// has its own, so that games can be written side by side.
struct movetext_state {
  const text_options* options;  // format, delimiters, -s and -S
  text_line line;               // the text file and its column
  const game_rec* game;         // the game whose comment data the cursor reads
  int cursor;                   // position in game->comments of the next entry's leading 255, or
                                // comment_data_end; -1 when the game has no comment data
  int last_event;               // argument of the previous export_move call
  bool need_number;             // the next move gets its number even when it is Black's
  // Symbols of the move being written, from its comment-data entry.
  int move_eval;
  int position_eval;
  int prefix;
  bool has_text;
};

// Starts m as the movetext of g, written to out as options say: cursor at the
// start of its comment data (none without), need_number on, column 0.
// options must stay valid while the game is written.
void movetext_begin(movetext_state& m, const game_rec* g, const text_options& options,
                    std::FILE* out);

// Reads the entry whose leading 255 stands at position p of the game's comment
// data: up to three codes (move evaluation, position evaluation, prefix
// symbol; a 255 ends the entry early and the missing codes are 0), then the
// spare byte. Sets m's codes and has_text (a text follows the spare byte).
// Returns the position of the text's first byte, or of the 255 that ends the
// entry (or the end of the data). Never reads past the data's end.
int read_annotation(movetext_state& m, int p);

// Writes the comment text that starts at position p of the game's comment data
// and runs to the next 255 (or the end of the data): translated, leading
// blanks skipped, the comment delimiters inside it replaced by "*",
// a blank before it unless first, the delimiters around it, its words wrapped
// before wrap_column. A text that is empty or blank writes nothing. Returns
// the position of the 255 that ends the text (the data's length when none).
int write_comment_text(movetext_state& m, int p, bool first);

// The walker's visitor of the export, writing m: event is the ply of the move
// just played (on the walk's board, w.annotated() telling whether it has a
// comment entry), -1 at a variation start or -2 at a variation end; w.depth()
// is the variation nesting. Follows -s and -S (strip_comments,
// strip_variations): inside a stripped variation nothing is written, but the
// comment cursor still moves past the entries of its annotated moves, so
// later comments stay on their own moves. Always returns 0.
int export_move(movetext_state& m, const walker& w, int event);
