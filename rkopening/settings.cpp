#include "rkopening/settings.h"

#include <algorithm>

int book_quiet = 0;
int book_verbose = 0;
uint32_t book_first = 1;
uint32_t book_last = 4294967295U;
uint32_t book_max_move = default_max_move;
int book_trans_search = 1;
int book_eliminate = 1;

int book_ply_limit() {
  if (book_max_move == 0) return static_cast<int>(unlimited_ply_limit);
  const int64_t limit = 2 * (int64_t{book_max_move} + 1);
  return static_cast<int>(std::min(limit, longest_line + 1));
}
