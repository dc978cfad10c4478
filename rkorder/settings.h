// The sorter's run settings, filled once from the command line.
#pragma once

#include <cstdint>

#include "rkorder/sort_key.h"

struct order_options {
  int quiet = 0;                // "-q": no banner, no progress, no phase texts
  uint32_t first = 1;           // "-r": first game to sort
  uint32_t last = 4294967295u;  // "-r": last game to sort
  // "-k": the key list; "ysrwb" (year, source, round, White, Black) until
  // "-k" replaces it (parse_sort_keys).
  sort_key_list keys = {"ysrwb", 0};
};
