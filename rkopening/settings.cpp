/*
 * Turns the -m move limit into the ply at which book lines stop.
 */
#include "rkopening/settings.h"

#include <algorithm>

int book_ply_limit(const opening_options* options) {
  if (options->max_move == 0) return static_cast<int>(unlimited_ply_limit);
  // int64_t avoids overflow; the default 10 gives 22.
  const int64_t limit = 2 * (int64_t{options->max_move} + 1);
  return static_cast<int>(std::min(limit, longest_line + 1));
}
