// The book builder: the opening tree of a run and everything that grows it,
// one game's main line after another. A builder is a value its caller owns;
// builders share nothing, so any number can be in use at once.
#pragma once

#include "rkopening/book_line.h"
#include "rkopening/book_tree.h"
#include "rkopening/position_stack.h"
#include "rkopening/trans_index.h"

class walker;
struct game_rec;
struct log_sink;
struct opening_options;

struct book_builder {
  const opening_options* options = nullptr;  // the run's, from book_builder_init
  log_sink* log = nullptr;                   // where the verbose words go, from book_builder_init
  book_node root{};                          // the tree, owned through its root
  position_stack stack;                      // the reference transposition search's
  trans_index index;                         // filed only when options->trans_search
  book_line line;                            // the game being entered
  bool memory_short = false;  // set when a node could not be allocated ("memory exhausted")
};

// Starts b for a run with options and the given transposition search,
// printing on log (both must outlive b's use): an empty tree, the position
// stack, a repetition list of book_ply_limit(options) boards and, when
// options->trans_search, the index, all reporting on log. 0, or -1 after
// "memory exhausted" (book_builder_free then releases what was allocated).
int book_builder_init(book_builder& b, log_sink& log, const opening_options* options,
                      trans_mode search);

// Releases everything b holds, its tree included. The index's answers about
// the finished run (trans_index_may_overflow, mismatches) and memory_short stay.
void book_builder_free(book_builder& b);

// Enters the move w has just played at ply h (w.move() with w.effects(),
// leading to w.pos()), as the walker reports it to its visitor (-1 and -2 at a
// variation's start and end are ignored), into b's tree: w.depth() is 0 on
// the main line, w.annotated() the move's annotation bit. Every move,
// variations included, moves the comment read position on; only main-line
// moves are entered, up to the move limit, a promotion, the ply limit or a
// repeated position, with a verbose word on b.log when the options' verbose is
// above 0. A new node gets a transposition's continuation when the search is
// on.
// Results: 0 go on, 1 this game's line ends here, -1 out of memory
// (b.memory_short set).
int book_add_move(book_builder& b, const walker& w, int h);

// Enters game g's main line (g read whole; it must stay alive meanwhile),
// replaying it with w. 0 when done; -1 when the run must stop reading: memory
// ran out (b.memory_short set; the tree stays valid), the move data is
// defective (reported through w's sink) or the transposition search
// overflowed its position stack (reported).
int book_add_game(book_builder& b, walker& w, const game_rec* g);
