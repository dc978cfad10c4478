#include "rkorder/quick_sort.h"

#include "rkbase/runtime/log.h"
#include "rkorder/compare_keys.h"
#include "rkorder/record_store.h"
#include "rkorder/sort_key.h"

namespace {

const sort_key* record(int32_t i) { return static_cast<const sort_key*>(store_ptr(i)); }

}  // namespace

void quick_sort(int32_t lo, int32_t hi, const char* keys) {
  if (hi - lo < 1) return;
  int32_t stack[quick_sort_stack_size];
  int sp = 0;
  sort_key pivot;
  for (;;) {
    while (lo < hi && lo >= 0 && hi >= 0) {
      store_get(hi, &pivot);
      int32_t i = lo - 1;
      int32_t j = hi;
      for (;;) {
        // Bounding the left scan by the distance to j keeps it inside the part
        // even if the key order is not transitive (prefix-equal White names).
        int32_t m = j - i < 1 ? 1 : j - i;
        int32_t steps = 0;
        do {
          ++i;
          ++steps;
        } while (compare_keys(record(i), &pivot, keys) < 0 && steps < m);
        do {
          --j;
        } while (compare_keys(record(j), &pivot, keys) > 0 && j != 0);
        if (j <= i) break;
        store_swap(i, j);
      }
      store_swap(i, hi);
      // The larger part waits on the stack; the loop goes on with the smaller.
      int32_t wait_lo, wait_hi;
      if (hi - i < i - lo) {
        wait_lo = lo;
        wait_hi = i - 1;
        lo = i + 1;
      } else {
        wait_lo = i + 1;
        wait_hi = hi;
        hi = i - 1;
      }
      if (sp + 2 > quick_sort_stack_size) {
        log_msg("internal stack overflow");
      } else {
        stack[sp++] = wait_lo;
        stack[sp++] = wait_hi;
      }
    }
    if (sp == 0) return;
    hi = stack[--sp];
    lo = stack[--sp];
  }
}
