// The transposition search's board and its stack of saved positions: at most
// position_stack_size boards, allocated once per run.
#pragma once

#include "rkbase/runtime/board.h"

constexpr int position_stack_size = 511;

// The board the search replays the tree on, apart from the current board.
extern board search_board;

// Failed pushes, peeks and pops since the count was last cleared.
extern int position_stack_errors;

// Allocates the stack (empty). 0, or -1 after "memory exhausted".
int position_stack_init();

// Releases the stack.
void position_stack_free();

// Empties the stack.
void position_stack_clear();

// Boards on the stack.
int position_stack_depth();

// Copies search_board on top. 0; -1 after "position-stack overflow" when
// position_stack_size boards are on the stack already (errors raised by 1).
int position_push();

// Copies the top board back into search_board, leaving it on the stack. 0; -1
// after "position-stack underflow" when the stack is empty (errors raised by 1).
int position_peek();

// Removes the top board and copies it into search_board. 0; -1 after
// "position-stack underflow" when the stack is empty (errors raised by 1).
int position_pop();
