// The one allocator of the system. Memory from xalloc/xstrdup is released with free().
#pragma once

#include <cstddef>

struct log_sink;

// Returns size bytes, all zero. On failure prints "memory exhausted" on sink
// and returns null. A size of 0 allocates one byte, so that a successful call
// never returns null.
void* xalloc(log_sink& sink, std::size_t size);

// Copy of s (with its terminator) in memory from xalloc; null after "memory
// exhausted" on sink when memory is short.
char* xstrdup(log_sink& sink, const char* s);

// Failure injection for tests. The library does not define this function and
// refers to it only weakly: in a program that defines it (a test, through
// testsupport/alloc_faults.h), xalloc asks it before each allocation and,
// when it answers true, fails as if memory were exhausted. Elsewhere xalloc
// never asks.
bool xalloc_should_fail();
