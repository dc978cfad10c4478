// Order of two sort keys under a key list.
#pragma once

#include "rkorder/sort_key.h"

struct log_sink;

// Takes the key letters of keys (lower case) in order; the first key that does
// not compare equal decides. Returns < 0 when a sorts before b, 0 when every
// key compares equal (also for an empty key list), > 0 when a sorts after b.
// The order is ascending in every key; a game without a black name sorts
// after every game with one under "b"; under "w" a White name that is the
// start of a longer one sorts before it. Every key is a consistent order (a
// strict weak order: equality under it is transitive), and so is the list.
// A null record prints "compare argument is NULL!" on sink and gives 0.
int compare_keys(log_sink& sink, const sort_key* a, const sort_key* b, const char* keys);
