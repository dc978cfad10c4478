#include <cstdint>

#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkjoin/merge.h"
#include "rkjoin/settings.h"
#include "rkjoin/source.h"

namespace {

// Appends the readable, undeleted games first..last of source to the output.
// 0, or -1 when a write to the output failed.
int copy_games(log_sink& sink, const join_run* run, game_db* source, game_rec* g, uint32_t first,
               uint32_t last) {
  game_db* out = run->output;
  progress_state progress;
  for (uint32_t n = first;; ++n) {
    g->number = n;
    // A game that cannot be read has been reported by the read; it is passed over.
    if (game_read(source, g) == 0 && (g->header[hb_flags] & hf_deleted) == 0) {
      if (db_append_game(out, g, append_count::by_caller) != 0) return -1;
      if (!run->options->quiet)
        progress_show(sink, &progress, percent_of(n - first + 1, uint64_t{last} - first + 1));
    }
    game_clear(g);
    if (n == last) return 0;
  }
}

}  // namespace

int merge_slow(log_sink& sink, join_run* run, const char* name) {
  int result = 0;
  game_db* source = open_source(sink, run, name, &result);
  if (source == nullptr) return result;

  uint32_t first = run->options->first;
  uint32_t last = run->options->last;
  const uint32_t selected = range_clamp(&first, &last, source->count);
  game_rec* g = game_new(sink);
  game_db* out = run->output;
  if (g == nullptr || db_append_begin(out, nullptr) != 0) {
    game_free(g);
    db_close(source);
    return -1;
  }

  if (!run->options->quiet)
    log_out(sink, "merging %s (%lu games)\n", name, static_cast<unsigned long>(source->count));
  if (selected > 0) result = copy_games(sink, run, source, g, first, last);
  // The count covers only games written completely: game_write adds a game's
  // index entry after all its bytes.
  if (index_write_count(out) != 0) result = -1;

  game_free(g);
  db_close(source);
  return result;
}
