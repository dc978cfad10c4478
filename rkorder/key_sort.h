// Putting games in key order: a stable merge sort of places in an array of
// sort keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rkorder/sort_key.h"

struct log_sink;

// Below this many places a part is sorted by insertion, which is cheaper there
// than merging.
inline constexpr std::size_t key_sort_insertion_size = 16;

// Reorders places[0 .. n - 1], each an index into keys, so that their keys are
// in ascending order under the key letters of letters (compare_keys). Places
// whose keys compare equal keep their order relative to each other (the sort
// is stable). At most n log2 n comparisons in any order of input; about n when
// the places are already in order.
// Uses a scratch array of n / 2 + 1 places from xalloc, released before the
// call returns.
// Returns 0, or -1 after "memory exhausted" on sink (places is then
// unchanged); compare_keys reports on sink too.
// REQUIRES: every place is below the number of records in keys.
int key_sort(log_sink& sink, const sort_key* keys, uint32_t* places, std::size_t n,
             const char* letters);
