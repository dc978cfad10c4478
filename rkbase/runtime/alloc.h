// The one allocator of the system. Memory from xalloc/xstrdup is released with free().
#pragma once

#include <atomic>
#include <cstddef>

// Number of failed allocations since the program started (or since a caller
// reset it), counted from every thread.
extern std::atomic<int> alloc_failures;

// Returns size bytes, all zero. On failure prints "memory exhausted", adds 1 to
// alloc_failures and returns null. A size of 0 allocates one byte, so that a
// successful call never returns null.
void* xalloc(std::size_t size);

// Copy of s (with its terminator) in memory from xalloc; null when memory is short.
char* xstrdup(const char* s);

// Test hook: after n_ok more successful allocations, the next n_fail fail as if
// memory were exhausted. xalloc_fail_after(0, 0) switches it off.
void xalloc_fail_after(int n_ok, int n_fail);
