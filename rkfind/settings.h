// The finder's run settings, filled once from the command line.
#pragma once

#include <cstdint>

#include "rkbase/chess/fen_parse.h"
#include "rkfind/criteria.h"
#include "rkfind/material.h"

struct find_options {
  int quiet = 0;                 // "-q": no banner, progress or summary
  uint32_t first = 1;            // "-r": first game to examine
  uint32_t last = 4294967295u;   // "-r": last game to examine
  header_criteria header;        // "-p -w -b -s -y -e -R -E -m"
  bool position = false;         // "-P": target holds the position
  fen_position target{};         // "-P"
  bool material = false;         // "-M": wanted holds the material
  material_query wanted;         // "-M"
  bool variations = false;       // "-V": -P and -M look inside variations too
  bool no_duplicates = false;    // "-D"
  bool invert = false;           // "-x"
  bool count_only = false;       // "-n"
  const char* output = nullptr;  // "-o": database the selected games are appended to
};
