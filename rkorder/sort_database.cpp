#include "rkorder/sort_database.h"

#include <cstdlib>

#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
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

// Puts the entries of games first .. first + n - 1 back to the offsets they
// had before the sort. Its own write messages are silenced: the failure that
// made it necessary has been reported.
void restore_entries(game_db* db, uint32_t first, const uint32_t* original, int32_t n) {
  int was_quiet = log_quiet;
  log_quiet = 1;
  for (int32_t k = 0; k < n; ++k)
    index_write_entry(db, first + static_cast<uint32_t>(k), original[k]);
  log_quiet = was_quiet;
}

// original[k] is the entry of game first + k before the sort.
int write_entries(const order_options* options, game_db* db, uint32_t first, int32_t n,
                  const uint32_t* original) {
  progress_state progress;
  for (int32_t k = 0; k < n; ++k) {
    if (!options->quiet) progress_show(&progress, percent_of(static_cast<uint64_t>(k), n));
    const auto* key = static_cast<const sort_key*>(store_ptr(k));
    // A failed write (a full disk) stops the sort before the reorganisation
    // could copy games by a half-written index; the entries already written
    // are put back, or the index would name some games twice and others not
    // at all.
    if (key == nullptr ||
        index_write_entry(db, first + static_cast<uint32_t>(k), key->offset) != 0) {
      restore_entries(db, first, original, k + 1);
      return -1;
    }
  }
  return 0;
}

}  // namespace

int sort_index(const order_options* options, game_db* db, const char* name, uint32_t first,
               uint32_t last) {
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
  // The records still stand in game order: their offsets are the entries as
  // they are now.
  const std::size_t entries = static_cast<std::size_t>(count) + 1;
  auto* original = static_cast<uint32_t*>(xalloc(sizeof(uint32_t) * entries));
  for (int32_t k = 0; original != nullptr && k < count; ++k) {
    const auto* key = static_cast<const sort_key*>(store_ptr(k));
    if (key == nullptr) {
      std::free(original);
      original = nullptr;
    } else {
      original[k] = key->offset;
    }
  }
  if (original == nullptr) {
    store_cleanup();
    return -1;
  }
  if (!options->quiet) log_out("sorting... ");
  quick_sort(0, count - 1, options->keys.letters);
  if (!options->quiet) log_out("done\n");

  if (!options->quiet) log_out("writing index entries\n");
  int result = write_entries(options, db, first, count, original);
  std::free(original);
  if (store_cleanup() != 0) result = -1;
  return result;
}

int sort_database(const order_options* options, const char* name) {
  game_db* db = db_open(name, db_mode::read_write);
  if (db == nullptr) return 1;
  // Each database gets the run's range limited to its own count.
  uint32_t first = options->first;
  uint32_t last = options->last;
  range_clamp(&first, &last, db->count);
  int result = 0;
  if (sort_index(options, db, name, first, last) != 0 || reorganise_database(options, &db) != 0)
    result = 1;
  db_close(db);
  return result;
}
