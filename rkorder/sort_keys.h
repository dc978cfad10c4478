// The key string of the "-k" option.
#pragma once

#include "rkorder/sort_key.h"

struct log_sink;

// Rebuilds keys->letters from text (letters w b s r e y n in either case; an
// empty text gives an empty list, under which every game compares equal).
// Keys given stay marked used in keys for the whole run.
// Returns 0, or 1 after one of "unknown sortkey '%c'", "duplicate key '%c' in
// sortkey" (a key already used in this run, also by an earlier "-k") or "too
// many keys in sortkey" (more than seven letters), on sink.
int parse_sort_keys(log_sink& sink, sort_key_list* keys, const char* text);
