// The key string of the "-k" option.
#pragma once

#include "rkorder/sort_key.h"

// The run's key list; "ysrwb" (year, source, round, White, Black) until "-k"
// replaces it. Keys given by "-k" stay used for the whole run.
extern sort_key_list sort_keys;

// Rebuilds sort_keys.letters from text (letters w b s r e y n in either case;
// an empty text gives an empty list, under which every game compares equal).
// Returns 0, or 1 after one of "unknown sortkey '%c'", "duplicate key '%c' in
// sortkey" (a key already used in this run, also by an earlier "-k") or "too
// many keys in sortkey" (more than seven letters).
int parse_sort_keys(const char* text);
