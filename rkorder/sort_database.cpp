#include "rkorder/sort_database.h"

#include <algorithm>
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
#include "rkorder/game_offsets.h"
#include "rkorder/key_sort.h"
#include "rkorder/reorganise.h"
#include "rkorder/settings.h"
#include "rkorder/sort_key.h"

namespace {

// Builds the keys of games first .. first + n - 1 into keys[0 .. n - 1],
// reading their index entries a run at a time.
int build_keys(log_sink& sink, const order_options* options, game_db* db, uint32_t first,
               std::size_t n, sort_key* keys) {
  progress_state progress;
  uint32_t offsets[index_run_entries];
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t in_run = k % index_run_entries;
    if (in_run == 0) {
      const std::size_t run = std::min<std::size_t>(index_run_entries, n - k);
      read_game_offsets(db, first + static_cast<uint32_t>(k), static_cast<uint32_t>(run), offsets);
    }
    if (!options->quiet) progress_show(sink, &progress, percent_of(k, n));
    if (build_sort_key(db, first + static_cast<uint32_t>(k), &keys[k], offsets[in_run]) != 0)
      return -1;
  }
  return 0;
}

}  // namespace

int sort_index(log_sink& sink, const order_options* options, game_db* db, const char* name,
               uint32_t first, uint32_t last, uint32_t** order) {
  *order = nullptr;
  const std::size_t n = first == 0 ? 0 : std::size_t{last} - first + 1;

  // places[k] starts as k, the key of game first + k, and ends as the game
  // that goes to place first + k; the caller keeps it as the order.
  auto* places = static_cast<uint32_t*>(xalloc(sink, sizeof(uint32_t) * (n + 1)));
  if (places == nullptr) return -1;
  auto* keys = static_cast<sort_key*>(xalloc(sink, sizeof(sort_key) * n));
  if (keys == nullptr) {
    std::free(places);
    return -1;
  }

  if (!options->quiet) log_out(sink, "reading %s\n", name);
  int result = build_keys(sink, options, db, first, n, keys);
  if (result == 0) {
    if (!options->quiet) log_out(sink, "sorting... ");
    for (std::size_t k = 0; k < n; ++k) places[k] = static_cast<uint32_t>(k);
    result = key_sort(sink, keys, places, n, options->keys.letters);
  }
  if (result == 0) {
    if (!options->quiet) log_out(sink, "done\n");
    for (std::size_t k = 0; k < n; ++k) places[k] = keys[places[k]].number;
  }
  std::free(keys);
  if (result != 0) {
    std::free(places);
    return -1;
  }
  *order = places;
  return 0;
}

int sort_database(log_sink& sink, const order_options* options, const char* name) {
  // What an interrupted sort of this database left is finished first.
  if (replace_finish(sink, name, options->quiet != 0) < 0) return 1;
  game_db* db = db_open(sink, name, db_mode::read_write);
  if (db == nullptr) return 1;
  // Each database gets the run's range limited to its own count.
  uint32_t first = options->first;
  uint32_t last = options->last;
  range_clamp(&first, &last, db->count);
  uint32_t* order = nullptr;
  if (sort_index(sink, options, db, name, first, last, &order) != 0) {
    db_close(db);
    return 1;
  }
  const int result = write_sorted_copy(sink, options, db, name, first, last, order) == 0 ? 0 : 1;
  std::free(order);
  return result;
}
