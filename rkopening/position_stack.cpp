/*
 * Keeps the search board and a fixed stack of saved copies of it: push copies search_board on top,
 * while peek and pop copy the top back into it. Each failure logs a message, adds 1 to errors and
 * returns -1.
 */
#include "rkopening/position_stack.h"

#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"

namespace {

int underflow(position_stack& s) {
  log_msg(*s.log, "position-stack underflow");
  ++s.errors;
  return -1;
}

}  // namespace

int position_stack_init(position_stack& s, log_sink& log) {
  // Freeing first lets a second init drop the boards of an earlier one; free on a null pointer
  // does nothing.
  std::free(s.boards);
  s.log = &log;
  s.boards = static_cast<board*>(xalloc(log, position_stack_size * sizeof(board)));
  s.depth = 0;
  return s.boards == nullptr ? -1 : 0;
}

void position_stack_free(position_stack& s) {
  std::free(s.boards);
  s.boards = nullptr;
  s.depth = 0;
}

void position_stack_clear(position_stack& s) { s.depth = 0; }

int position_push(position_stack& s) {
  // The null check also catches a push after position_stack_free or a failed init.
  if (s.depth >= position_stack_size || s.boards == nullptr) {
    log_msg(*s.log, "position-stack overflow");
    ++s.errors;
    return -1;
  }
  s.boards[s.depth++] = s.search_board;
  return 0;
}

int position_peek(position_stack& s) {
  if (s.depth == 0) return underflow(s);
  s.search_board = s.boards[s.depth - 1];
  return 0;
}

int position_pop(position_stack& s) {
  if (s.depth == 0) return underflow(s);
  s.search_board = s.boards[--s.depth];
  return 0;
}
