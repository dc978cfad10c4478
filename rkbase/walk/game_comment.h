// Reading a game's comment data: its entries, and where the comment on the
// game as a whole is kept.
#pragma once

struct game_rec;

// The symbol codes of one comment-data entry; 0 where the entry has none.
struct entry_symbols {
  int move_eval;      // move evaluation symbol
  int position_eval;  // position evaluation symbol
  int prefix;         // prefix symbol
};

// Reads the entry whose leading comment mark (255) stands at p: up to three
// symbol codes and a spare byte, then the text up to the next mark. Sets
// *codes (0 for codes the entry lacks) and returns where the text begins;
// *has_text tells whether there is one. An entry that ends early returns the
// position of the mark that ends it, without text.
// REQUIRES: p < g->comments_len and g->comments[p] is a comment mark.
int read_comment_codes(const game_rec* g, int p, entry_symbols* codes, bool* has_text);

// Position of the leading comment mark (255) of the game comment: the entry
// left over when the comment data holds more entries than the move data has
// annotated moves; -1 when there is none. The game comment stands before the
// first move, and a game without moves can hold nothing else.
// REQUIRES: g->moves and g->comments hold moves_len and comments_len bytes
// (either may be null with its length 0).
int game_comment_entry(const game_rec* g);
