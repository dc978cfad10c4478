#include "rkorder/sort_database.h"

#include <cstdlib>

#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/replace.h"
#include "rkorder/build_key.h"
#include "rkorder/quick_sort.h"
#include "rkorder/record_store.h"
#include "rkorder/reorganise.h"
#include "rkorder/settings.h"
#include "rkorder/sort_key.h"

namespace {

// Builds the keys of games first .. first + n - 1 into store records 0 .. n - 1.
int build_keys(const order_options* options, game_db* db, uint32_t first, int32_t n) {
  progress_state progress;
  for (int32_t k = 0; k < n; ++k) {
    if (!options->quiet) progress_show(&progress, percent_of(static_cast<uint64_t>(k), n));
    auto* key = static_cast<sort_key*>(store_ptr(k));
    if (key == nullptr) return -1;
    if (build_sort_key(db, first + static_cast<uint32_t>(k), key) != 0) return -1;
  }
  return 0;
}

}  // namespace

int sort_index(const order_options* options, game_db* db, const char* name, uint32_t first,
               uint32_t last, uint32_t** order) {
  *order = nullptr;
  int64_t n = first == 0 ? 0 : int64_t{last} - first + 1;
  if (store_init(sizeof(sort_key)) != 0) return -1;

  // The store refuses records beyond its last block, so this loop ends by
  // 62 784 records at the latest.
  int64_t allocated = 0;
  while (allocated < n && store_alloc(static_cast<int32_t>(allocated)) != nullptr) ++allocated;
  if (allocated < n) {
    log_msg("too many games to sort (%ld); only enough memory for %ld", static_cast<long>(n),
            static_cast<long>(allocated));
    store_cleanup();
    return -1;
  }
  auto count = static_cast<int32_t>(n);

  if (!options->quiet) log_out("reading %s\n", name);
  if (build_keys(options, db, first, count) != 0) {
    store_cleanup();
    return -1;
  }
  if (!options->quiet) log_out("sorting... ");
  quick_sort(0, count - 1, options->keys.letters);
  if (!options->quiet) log_out("done\n");

  // The new order, as the numbers of the games that go to places first ..
  // first + count - 1.
  auto* numbers = static_cast<uint32_t*>(xalloc(sizeof(uint32_t) * (static_cast<std::size_t>(count) + 1)));
  for (int32_t k = 0; numbers != nullptr && k < count; ++k) {
    const auto* key = static_cast<const sort_key*>(store_ptr(k));
    if (key == nullptr) {
      std::free(numbers);
      numbers = nullptr;
    } else {
      numbers[k] = key->number;
    }
  }
  if (store_cleanup() != 0 || numbers == nullptr) {
    std::free(numbers);
    return -1;
  }
  *order = numbers;
  return 0;
}

int sort_database(const order_options* options, const char* name) {
  // What an interrupted sort of this database left is finished first.
  if (replace_finish(name, options->quiet != 0) < 0) return 1;
  game_db* db = db_open(name, db_mode::read_write);
  if (db == nullptr) return 1;
  // Each database gets the run's range limited to its own count.
  uint32_t first = options->first;
  uint32_t last = options->last;
  range_clamp(&first, &last, db->count);
  uint32_t* order = nullptr;
  if (sort_index(options, db, name, first, last, &order) != 0) {
    db_close(db);
    return 1;
  }
  const int result = write_sorted_copy(options, db, name, first, last, order) == 0 ? 0 : 1;
  std::free(order);
  return result;
}
