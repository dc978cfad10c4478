#include "rkfind/find_run.h"

#include <cstdint>
#include <cstdlib>

#include "rkbase/cli/range.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/walk/list_line.h"
#include "rkbase/walk/move_count.h"
#include "rkbase/walk/walker.h"
#include "rkfind/duplicate_losers.h"
#include "rkfind/material.h"
#include "rkfind/position_search.h"
#include "rkfind/settings.h"

namespace {

struct find_state {
  log_sink* log;  // the run's: the list lines go here
  const find_options* options;
  game_db* db;
  game_db* out;   // -o, else null
  uint8_t* lost;  // -D: per game of the range, 1 when it loses a duplicate pair
  game_rec* game;
  position_search search;    // -P
  material_search material;  // -M
  walker* walk;              // -P -M -V: replays the games
  uint32_t selected;
  uint32_t unreadable;
  bool write_failed;
};

// True when the output names one of the source's files.
bool output_is_source(log_sink& sink, const game_db* db, const char* output) {
  for (const char* ext : {".cbf", ".cbi"}) {
    char* path = name_with_ext(sink, output, ext);
    const bool same = path != nullptr && db_owns_file(db, path);
    std::free(path);
    if (same) return true;
  }
  return false;
}

// 1 when game g (read as needed) is selected, 0 when not; -1 when it could
// not be read or replayed (reported, never selected).
int selects(find_state* s, uint32_t n, uint32_t first) {
  const find_options* o = s->options;
  game_rec* g = s->game;
  game_clear(g);
  g->number = n;
  // -D compares whole games, so a game it could not read is not selected either.
  const bool whole = o->position || o->material || o->output != nullptr || o->no_duplicates;
  if ((whole ? game_read(s->db, g) : game_read_header(s->db, g)) != 0) return -1;
  settle_move_count(s->db, g);
  bool match = header_matches(o->header, g);
  if (match && s->lost != nullptr && s->lost[n - first] != 0) match = false;
  if (match && o->position) {
    const int r = game_reaches(s->search, *s->walk, g);
    if (r < 0) return -1;
    match = r == 1;
  }
  if (match && o->material) {
    const int r = game_has_material(s->material, *s->walk, g);
    if (r < 0) return -1;
    match = r == 1;
  }
  return match != o->invert ? 1 : 0;
}

void examine(find_state* s, uint32_t first, uint32_t last) {
  const find_options* o = s->options;
  char line[256];
  for (uint32_t n = first;; ++n) {
    const int r = selects(s, n, first);
    if (r < 0) ++s->unreadable;
    if (r == 1) {
      ++s->selected;
      if (s->out != nullptr) {
        if (db_append_game(s->out, s->game, append_count::by_caller) != 0) {
          s->write_failed = true;
          return;
        }
      } else if (!o->count_only) {
        game_rec* g = s->game;
        g->number = n;
        format_list_line(g, line, sizeof line);
        log_out(*s->log, "%s\n", line);
      }
    }
    if (n == last) return;
  }
}

}  // namespace

int find_run(log_sink& sink, const find_options* options, const char* name) {
  find_state s{};
  s.log = &sink;
  s.options = options;
  s.search.target = options->target;
  s.search.variations = options->variations;
  s.material.query = options->wanted;
  s.material.variations = options->variations;
  walker w(sink);
  s.walk = &w;
  s.db = db_open(sink, name, db_mode::read_only);
  if (s.db == nullptr) return 1;
  if (options->output != nullptr && output_is_source(sink, s.db, options->output)) {
    log_msg(sink, "refusing to write database %s: it is the database searched", options->output);
    db_close(s.db);
    return 1;
  }
  uint32_t first = options->first;
  uint32_t last = options->last;
  const uint32_t range = range_clamp(&first, &last, s.db->count);
  s.game = game_new(sink);
  if (s.game == nullptr) {
    db_close(s.db);
    return 1;
  }
  int status = 0;
  if (options->output != nullptr) {
    s.out = db_open_or_create(sink, options->output, options->quiet != 0);
    if (s.out == nullptr || db_append_begin(s.out, nullptr) != 0) status = 1;
  }
  if (status == 0 && range > 0 && options->no_duplicates) {
    s.lost = static_cast<uint8_t*>(xalloc(sink, range));
    if (s.lost == nullptr || mark_duplicate_losers(s.db, first, last, s.lost) < 0) status = 1;
  }
  if (status == 0 && range > 0) examine(&s, first, last);
  // The count covers only whole games: each game's index entry is written
  // after all its bytes.
  if (s.out != nullptr && status == 0 && index_write_count(s.out) != 0) s.write_failed = true;
  if (s.write_failed) status = 1;
  if (status == 0) {
    if (options->count_only)
      log_out(sink, "%lu\n", static_cast<unsigned long>(s.selected));
    else if (!options->quiet)
      log_out(sink, "%lu of %lu games selected\n", static_cast<unsigned long>(s.selected),
              static_cast<unsigned long>(range));
    if (s.unreadable > 0) status = 2;
  }
  std::free(s.lost);
  game_free(s.game);
  // A copy whose files could not be closed cleanly may not all be on disk.
  if (s.out != nullptr && db_close(s.out) != 0) status = 1;
  db_close(s.db);
  return status;
}
