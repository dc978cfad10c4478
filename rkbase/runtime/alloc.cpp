#include "rkbase/runtime/alloc.h"

#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/log.h"

std::atomic<int> alloc_failures{0};

namespace {
// Test hook state: let fail_ok allocations succeed, then fail the next fail_count.
// Set and used by single-threaded tests only; while it is off (fail_count 0)
// xalloc only reads it, so threads may allocate at the same time.
int fail_ok = 0;
int fail_count = 0;
}  // namespace

void xalloc_fail_after(int n_ok, int n_fail) {
  fail_ok = n_ok;
  fail_count = n_fail;
}

void* xalloc(std::size_t size) {
  void* p = nullptr;
  if (fail_count > 0 && fail_ok-- <= 0) {
    fail_ok = 0;
    --fail_count;
  } else {
    p = std::calloc(size ? size : 1, 1);
  }
  if (p == nullptr) {
    log_msg("memory exhausted");
    ++alloc_failures;
  }
  return p;
}

char* xstrdup(const char* s) {
  std::size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(xalloc(n));
  if (p != nullptr) std::memcpy(p, s, n);
  return p;
}
