// The EPD converter's run settings, filled once from the command line.
#pragma once

#include <cstdint>

enum pos_mode_t { pos_mode_none, pos_mode_export, pos_mode_import };

extern pos_mode_t pos_mode;   // "-e" export, "-i" import
extern int pos_quiet;         // "-q": no banner, no "creating database", no progress
extern int pos_append;        // "-a": export appends to the EPD file
extern int pos_last_only;     // "-l": export only the last game
extern int pos_ignore_fritz;  // "-I": export ignores Fritz analysis comments
extern uint32_t pos_first;    // "-r": first game to export (1 when not given)
extern uint32_t pos_last;     // "-r": last game to export (4294967295 when not given)
