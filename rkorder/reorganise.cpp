#include "rkorder/reorganise.h"

#include <cstdlib>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/replace.h"
#include "rkbase/store/replace_state.h"
#include "rkorder/game_offsets.h"
#include "rkorder/settings.h"

namespace {

// Copies every game of from into the empty copy to, in the new order, and
// writes to's count. The index of from is read once, in runs: the games are
// read in an order of their own. 0, or -1 after the library's message.
int copy_games(log_sink& sink, const order_options* options, game_db* from, game_db* to,
               uint32_t first, uint32_t last, const uint32_t* order) {
  game_rec* g = game_new(sink);
  auto* offsets = g == nullptr
                      ? nullptr
                      : static_cast<uint32_t*>(xalloc(sink, sizeof(uint32_t) * (from->count + 1)));
  if (offsets == nullptr || db_append_begin(to, nullptr) != 0) {
    std::free(offsets);
    game_free(g);
    return -1;
  }
  read_game_offsets(from, 1, from->count, offsets);
  progress_state progress;
  int result = 0;
  for (uint32_t i = 1; i <= from->count && result == 0; ++i) {
    if (!options->quiet) progress_show(sink, &progress, percent_of(i, from->count));
    g->number = first != 0 && i >= first && i <= last ? order[i - first] : i;
    result = game_read_at(from, g, offsets[g->number - 1]);
    if (result == 0) result = db_append_game(to, g, append_count::by_caller);
    game_clear(g);
  }
  std::free(offsets);
  game_free(g);
  if (result != 0) return -1;
  return index_write_count(to);
}

}  // namespace

int write_sorted_copy(log_sink& sink, const order_options* options, game_db* db, const char* name,
                      uint32_t first, uint32_t last, const uint32_t* order) {
  log_out(sink, "reorganizing the database\n");
  replace_paths paths;
  game_db* copy = replace_begin(db, &paths);
  if (copy == nullptr || copy_games(sink, options, db, copy, first, last, order) != 0) {
    if (copy != nullptr) replace_abandon(copy, paths);
    db_close(db);
    log_msg(sink, "database %s is unchanged", name);
    return -1;
  }
  if (replace_commit(db, copy, paths) == 0) return 0;
  // Before the copy was marked complete the database is as it was; after
  // that the next run finishes the switch.
  const replace_state state = replace_state_of(paths);
  if (state == replace_state::none || state == replace_state::copy_left)
    log_msg(sink, "database %s is unchanged", name);
  else
    log_msg(sink, "%s", replace_message(sink, name, state).c_str());
  return -1;
}
