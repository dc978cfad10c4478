#include "testsupport/alloc_faults.h"

#include "rkbase/runtime/alloc.h"

namespace {
// Let fail_ok allocations succeed, then fail the next fail_count.
int fail_ok = 0;
int fail_count = 0;
int failures_made = 0;
}  // namespace

void xalloc_fail_after(int n_ok, int n_fail) {
  fail_ok = n_ok;
  fail_count = n_fail;
}

int xalloc_failures_made() { return failures_made; }

bool xalloc_should_fail() {
  if (fail_count == 0 || fail_ok-- > 0) return false;
  fail_ok = 0;
  --fail_count;
  ++failures_made;
  return true;
}
