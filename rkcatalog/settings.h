// The lister's run settings, filled once from the command line.
#pragma once

#include <cstdint>

struct catalog_options {
  int quiet = 0;                // "-q": no banner
  int utf8 = 0;                 // "-u": texts translated to UTF-8
  uint32_t first = 1;           // "-r": first game to list
  uint32_t last = 4294967295u;  // "-r": last game to list
};
