// A place in a PGN file, as the import's messages name it.
#pragma once

#include <cstdint>

struct pgn_place {
  const char* file_name;  // as given to the scanner; null: none. Not owned.
  uint32_t line;          // 1 for the first line
};
