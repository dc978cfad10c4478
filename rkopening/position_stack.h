// The transposition search's board and its stack of saved positions: at most
// position_stack_size boards, allocated once per run. One stack per search
// that runs at a time; nothing is shared between stacks.
#pragma once

#include "rkbase/runtime/board.h"

struct log_sink;

constexpr int position_stack_size = 511;

struct position_stack {
  // The board the search replays the tree on, apart from the current board.
  board search_board{};
  // Failed pushes, peeks and pops since the count was last cleared.
  int errors = 0;
  // position_stack_size boards from position_stack_init (null before and
  // after), of which the first depth are in use.
  board* boards = nullptr;
  int depth = 0;
  // Where the stack's messages go: the sink given to position_stack_init.
  log_sink* log = nullptr;
};

// Allocates s's boards (s empty, errors kept); s reports on log from now on,
// which must outlive its use. 0, or -1 after "memory exhausted" on log.
int position_stack_init(position_stack& s, log_sink& log);

// Releases s's boards; s is empty again.
void position_stack_free(position_stack& s);

// Empties s.
void position_stack_clear(position_stack& s);

// The calls below report on s.log. REQUIRES: position_stack_init was called.

// Copies s.search_board on top. 0; -1 after "position-stack overflow" when
// position_stack_size boards are on the stack already or it has no boards
// (errors raised by 1).
int position_push(position_stack& s);

// Copies the top board back into s.search_board, leaving it on the stack. 0;
// -1 after "position-stack underflow" when the stack is empty (errors raised by 1).
int position_peek(position_stack& s);

// Removes the top board and copies it into s.search_board. 0; -1 after
// "position-stack underflow" when the stack is empty (errors raised by 1).
int position_pop(position_stack& s);
