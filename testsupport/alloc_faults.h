// Failure injection for the library's allocator: a test that includes this
// (and links rktestsupport, as every test does) makes xalloc fail on purpose.
// The library refers to the hook weakly (rkbase/runtime/alloc.h); it is
// defined here, with its counters, so that nothing of it is in the library.
// For single-threaded tests: set while no other thread allocates.
#pragma once

// After n_ok more successful allocations, the next n_fail fail as if memory
// were exhausted (xalloc prints "memory exhausted" and returns null).
// xalloc_fail_after(0, 0) switches it off.
void xalloc_fail_after(int n_ok, int n_fail);

// Allocations failed on purpose since the test program started: a test
// learns from it whether a failure was met at all.
int xalloc_failures_made();
