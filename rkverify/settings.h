// The checker's run settings, filled once from the command line.
#pragma once

#include <cstdint>

extern int verify_quiet;               // "-q": no banner, "checking", progress or summaries
extern uint32_t verify_first;          // "-r": first game of every database (1 when not given)
extern uint32_t verify_last;           // "-r": last game (4294967295 when not given)
extern const char* verify_duplicates;  // "-d": the duplicates file; null = no duplicate search
