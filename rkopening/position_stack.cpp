#include "rkopening/position_stack.h"

#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"

board search_board{};
int position_stack_errors = 0;

namespace {

board* stack = nullptr;
int depth = 0;

int underflow() {
  log_msg("position-stack underflow");
  ++position_stack_errors;
  return -1;
}

}  // namespace

int position_stack_init() {
  std::free(stack);
  stack = static_cast<board*>(xalloc(position_stack_size * sizeof(board)));
  depth = 0;
  return stack == nullptr ? -1 : 0;
}

void position_stack_free() {
  std::free(stack);
  stack = nullptr;
  depth = 0;
}

void position_stack_clear() { depth = 0; }

int position_stack_depth() { return depth; }

int position_push() {
  if (depth >= position_stack_size || stack == nullptr) {
    log_msg("position-stack overflow");
    ++position_stack_errors;
    return -1;
  }
  stack[depth++] = search_board;
  return 0;
}

int position_peek() {
  if (depth == 0) return underflow();
  search_board = stack[depth - 1];
  return 0;
}

int position_pop() {
  if (depth == 0) return underflow();
  search_board = stack[--depth];
  return 0;
}
