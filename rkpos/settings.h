// The EPD converter's run settings, filled once from the command line.
#pragma once

#include <cstdint>

enum pos_mode_t { pos_mode_none, pos_mode_export, pos_mode_import };

struct pos_options {
  pos_mode_t mode = pos_mode_none;  // "-e" export, "-i" import
  int quiet = 0;                    // "-q": no banner, no "creating database", no progress
  int append = 0;                   // "-a": export appends to the EPD file
  int last_only = 0;                // "-l": export only the last game
  int ignore_fritz = 0;             // "-I": export ignores Fritz analysis comments
  int utf8 = 0;                     // "-u": export writes identifiers as UTF-8
  uint32_t first = 1;               // "-r": first game to export
  uint32_t last = 4294967295u;      // "-r": last game to export
};
