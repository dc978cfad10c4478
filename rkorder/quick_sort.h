// Sorting the records of the record store in place.
#pragma once

#include <cstdint>

// Entries of the sort's stack: 16 pairs of first and last record of a part
// still to sort. Since the sort always goes on with the smaller part, 16 pairs
// suffice for any range of fewer than 65536 records.
inline constexpr int quick_sort_stack_size = 32;

// Sorts store records lo..hi (sort_key records, all allocated) in ascending
// order under the key letters of keys (compare_keys). Records that compare
// equal keep no particular order. When the stack is full the part that would
// wait on it is left in its present order after "internal stack overflow", and
// the sort goes on.
void quick_sort(int32_t lo, int32_t hi, const char* keys);
