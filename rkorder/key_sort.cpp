#include "rkorder/key_sort.h"

#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkorder/compare_keys.h"

namespace {

struct sort_run {
  log_sink* log;
  const sort_key* keys;
  const char* letters;
  uint32_t* scratch;  // room for the left half of the largest part

  bool before(uint32_t a, uint32_t b) const {
    return compare_keys(*log, keys + a, keys + b, letters) < 0;
  }
};

// Insertion: a place moves left only past places that sort strictly after it,
// so that equal keys keep their order.
void insertion_sort(const sort_run& run, uint32_t* p, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    const uint32_t x = p[i];
    std::size_t j = i;
    while (j > 0 && run.before(x, p[j - 1])) {
      p[j] = p[j - 1];
      --j;
    }
    p[j] = x;
  }
}

void sort_part(const sort_run& run, uint32_t* p, std::size_t n) {
  if (n <= key_sort_insertion_size) {
    insertion_sort(run, p, n);
    return;
  }
  const std::size_t half = n / 2;
  sort_part(run, p, half);
  sort_part(run, p + half, n - half);
  // Halves already in order need no merge: sorted input costs one comparison
  // per merge, so re-sorting a sorted database is the cheapest case.
  if (!run.before(p[half], p[half - 1])) return;

  // The left half moves to the scratch array; the merge fills p from the left
  // and can never overtake the right half it still reads.
  uint32_t* left = run.scratch;
  std::memcpy(left, p, half * sizeof *p);
  std::size_t i = 0, j = half, out = 0;
  while (i < half && j < n) {
    // Ties take the left place first: that is what keeps the sort stable.
    if (run.before(p[j], left[i]))
      p[out++] = p[j++];
    else
      p[out++] = left[i++];
  }
  while (i < half) p[out++] = left[i++];
}

}  // namespace

int key_sort(log_sink& sink, const sort_key* keys, uint32_t* places, std::size_t n,
             const char* letters) {
  if (n <= key_sort_insertion_size) {
    insertion_sort(sort_run{&sink, keys, letters, nullptr}, places, n);
    return 0;
  }
  auto* scratch = static_cast<uint32_t*>(xalloc(sink, (n / 2 + 1) * sizeof(uint32_t)));
  if (scratch == nullptr) return -1;
  sort_part(sort_run{&sink, keys, letters, scratch}, places, n);
  std::free(scratch);
  return 0;
}
