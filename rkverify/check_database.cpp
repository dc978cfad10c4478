/*
 * Opens one database read-only, checks each game of a clamped range, and can append the pairs of
 * duplicate games it finds to a text file. check_database does the setup, runs the loop and tears
 * down in reverse order. check_games does the per-game work through a shared check_state that
 * carries the database, the working records, the optional index, the error count and the no-ECO
 * flag. Each game is read into the one record, walked, searched against later games, then cleared
 * before the next number.
 */
#include "rkverify/check_database.h"

#include <cstdint>
#include <cstdio>

#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/replace_state.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "rkbase/walk/duplicates.h"
#include "rkbase/walk/duplicates_index.h"
#include "rkverify/settings.h"

namespace {

// candidate and index stay null, from the value-initialisation at check_database's start, unless
// the duplicate search needs them.
struct check_state {
  log_sink* log;
  const verify_options* options;
  game_db* db;
  game_rec* game;
  game_rec* candidate;  // with the duplicate search only
  dup_index* index;     // with the duplicate search, unless memory was short
  std::FILE* duplicates;
  int errors;
  bool no_eco;
};

void check_games(check_state* s, uint32_t first, uint32_t last) {
  progress_state progress;
  game_rec* g = s->game;
  walker w(*s->log);
  // The exit test sits at the loop's end, so last = 4294967295 ends the loop instead of wrapping n
  // back to 0.
  for (uint32_t n = first;; ++n) {
    g->number = n;
    if (game_read(s->db, g) < 0) {
      ++s->errors;
    } else if ((g->header[hb_flags] & hf_deleted) == 0) {
      if (w.walk(g) < 0) ++s->errors;
      const bool start = (g->header[hb_flags] & hf_start) != 0;
      // Games with a start position are neither searched for duplicates nor counted as lacking an
      // ECO code.
      if (s->duplicates != nullptr && !start)
        find_duplicates(s->duplicates, s->index, s->db, g, s->candidate, last);
      if (!start && g->eco_letter == 0) s->no_eco = true;
      if (!s->options->quiet)
        progress_show(*s->log, &progress, percent_of(n - first + 1, uint64_t{last} - first + 1));
    }
    game_clear(g);
    if (n == last) return;
  }
}

}  // namespace

int check_database(log_sink& sink, const verify_options* options, const char* name,
                   dup_search search) {
  check_state s{};
  s.log = &sink;
  s.options = options;
  s.db = db_open(sink, name, db_mode::read_only);
  if (s.db == nullptr) return -1;
  // An unfinished copy of an interrupted sort beside the database is harmless
  // to it, but takes room and is worth knowing of.
  if (replace_state_of(sink, name) == replace_state::copy_left)
    log_msg(sink, "%s", replace_message(sink, name, replace_state::copy_left).c_str());
  if (options->duplicates != nullptr) {
    if (db_owns_file(s.db, options->duplicates)) {
      log_msg(sink, "refusing to write \"%s\": it is a file of database %s", options->duplicates,
              name);
      db_close(s.db);
      return -1;
    }
    s.duplicates = std::fopen(options->duplicates, "a");
    if (s.duplicates == nullptr) {
      log_msg(sink, "error opening \"%s\"", options->duplicates);
      db_close(s.db);
      return -1;
    }
    // The name is written even when no pair follows, so each database checked leaves its heading
    // in the file.
    std::fprintf(s.duplicates, "%s\n", name);
  }
  uint32_t first = options->first;
  uint32_t last = options->last;
  // range_clamp narrows first..last to the database's count and returns how many games remain; 0
  // skips the loop entirely.
  const uint32_t selected = range_clamp(&first, &last, s.db->count);
  s.game = game_new(sink);
  if (s.game != nullptr && s.duplicates != nullptr) s.candidate = game_new(sink);
  if (s.game == nullptr || (s.duplicates != nullptr && s.candidate == nullptr)) {
    game_free(s.game);
    if (s.duplicates != nullptr) std::fclose(s.duplicates);
    db_close(s.db);
    return -1;
  }

  if (!options->quiet) log_out(sink, "checking %s\n", name);
  if (selected > 0) {
    // The index can come back null when memory is short; find_duplicates then falls back to the
    // reference search.
    if (s.duplicates != nullptr && search == dup_search::indexed)
      s.index = dup_index_build(s.db, first, last);
    check_games(&s, first, last);
  }

  game_free(s.game);
  game_free(s.candidate);
  dup_index_free(s.index);
  // A duplicates file cut short (a full disk) would read as a complete report.
  bool write_failed = false;
  if (s.duplicates != nullptr) {
    // ferror is read before fclose ends the stream; either failure marks the file as not written
    // whole.
    write_failed = std::ferror(s.duplicates) != 0;
    write_failed = std::fclose(s.duplicates) != 0 || write_failed;
  }
  db_close(s.db);
  if (!options->quiet)
    log_out(sink, "errors: %d%s\n", s.errors, s.no_eco ? " (some games have no ECO codes)" : "");
  if (write_failed) {
    log_msg(sink, "error writing \"%s\"", options->duplicates);
    return -1;
  }
  return s.errors;
}
