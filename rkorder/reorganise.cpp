#include "rkorder/reorganise.h"

#include <cstdlib>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/append.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkorder/backup.h"
#include "rkorder/settings.h"

namespace {

void print_recovery() {
  log_out("errors... original database is in backup.cbf; use\n");
  log_out("RKREINDEX to create a new index file *BEFORE* using\n");
  log_out("ChessBase on the file!\n");
}

// Closes db with its own messages silenced.
void close_quietly(game_db* db) {
  int was_quiet = log_quiet;
  log_quiet = 1;
  db_close(db);
  log_quiet = was_quiet;
}

// Creates the new database under the old one's name. The old files have just
// been renamed away, so the name is free unless another file of it in a
// different letter case exists; that one is never emptied.
game_db* create_new(const char* games_name) {
  if (db_exists_any(games_name)) {
    char* name = xstrdup(games_name);
    if (name != nullptr) {
      name_cut_ext(name);
      log_msg("error opening database %s", name);
      std::free(name);
    }
    return nullptr;
  }
  return db_create(games_name);
}

// Copies every game of from, in index order, to the empty database to, and
// writes to's count. 0, or -1 after the library's message.
int copy_games(const order_options* options, game_db* from, game_db* to, game_rec* g) {
  if (db_append_begin(to, nullptr) != 0) return -1;
  progress_state progress;
  for (uint32_t i = 1; i <= from->count; ++i) {
    if (!options->quiet) progress_show(&progress, percent_of(i, from->count));
    g->number = i;
    int r = game_read(from, g);
    if (r == 0) r = db_append_game(to, g, append_count::by_caller);
    game_clear(g);
    if (r != 0) return -1;
  }
  // Without its count the new database would show no games, and the backup
  // would be deleted next: a failed write must keep the backup.
  return index_write_count(to);
}

}  // namespace

int reorganise_database(const order_options* options, game_db** db) {
  game_db* old_db = *db;
  char* games_name = xstrdup(old_db->games->name);
  if (games_name == nullptr) return -1;

  int renamed = rename_to_backup(old_db);
  if (renamed != 0) {
    close_quietly(old_db);
    *db = nullptr;
    std::free(games_name);
    // The games file is in backup.cbf without its index only when the rename
    // could not be undone.
    if (renamed == -2) print_recovery();
    return -1;
  }

  int result = -1;
  game_rec* g = nullptr;
  *db = create_new(games_name);
  if (*db != nullptr) {
    log_out("reorganizing the database\n");
    g = game_new();
    if (g != nullptr) result = copy_games(options, old_db, *db, g);
  }
  std::free(games_name);
  game_free(g);

  if (result == 0) {
    int was_quiet = log_quiet;
    log_quiet = 1;
    db_delete(old_db);
    log_quiet = was_quiet;
    std::free(old_db);
    return 0;
  }
  db_close(old_db);
  print_recovery();
  return -1;
}
