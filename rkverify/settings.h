// The checker's run settings, filled once from the command line.
#pragma once

#include <cstdint>

struct verify_options {
  int quiet = 0;                     // "-q": no banner, "checking", progress or summaries
  uint32_t first = 1;                // "-r": first game of every database
  uint32_t last = 4294967295u;       // "-r": last game of every database
  const char* duplicates = nullptr;  // "-d": the duplicates file; null = no duplicate search
};
