// One game's main line being entered into the opening tree: the node it has
// reached, the positions it has passed (its repetition list) and the read
// position in the game's comment data.
#pragma once

#include <cstdint>

#include "rkbase/runtime/board.h"
#include "rkopening/book_tree.h"

struct game_rec;
struct log_sink;

struct book_line {
  book_node* current = nullptr;  // the node of the last move entered (the root at the start)
  board* rep_list = nullptr;     // rep_capacity boards from book_line_init, rep_used in use
  int rep_capacity = 0;
  int rep_used = 0;
  const uint8_t* comments = nullptr;  // the game's comment data; null when it has none
  int comments_len = 0;
  int comment_pos = 0;
};

// Allocates l's repetition list of ply_limit boards (book_ply_limit of the
// run's options). 0, or -1 after "memory exhausted" on log.
int book_line_init(book_line& l, log_sink& log, int ply_limit);

// Releases l's repetition list.
void book_line_free(book_line& l);

// Starts a line for game g in the tree at root: the current node is root, the
// repetition list is empty and the comment read position is the start of g's
// comment data (none when it has none). g must stay alive while it is walked.
void book_line_start(book_line& l, book_node* root, const game_rec* g);

// Move mark of the move just played, read from the game's comment data: the
// move evaluation code of its entry gives 1 for "?" (2) and "??" (6), 2 for
// "!?" (3), 3 for "?!" (4), 0 otherwise. 0 also when the game has no comment
// data, annotated (the walker's annotation bit of the move) is 0, or no entry
// starts at the read position. Every annotated move read moves the position
// on to the next entry, so it must be called for every move played,
// variations included.
int move_weight(book_line& l, int annotated);

// Records after as the position after ply h (which must be below
// l.rep_capacity); true when the line has had it before, at a ply before
// h - 1, and then it is not kept.
bool line_repeats(book_line& l, int h, const board& after);
