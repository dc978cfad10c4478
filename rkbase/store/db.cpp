#include "rkbase/store/db.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/replace_state.h"

namespace {

constexpr const char games_ext[] = ".cbf";
constexpr const char index_ext[] = ".cbi";

file_handle* open_with_ext(log_sink& sink, const char* name, const char* ext, const char* mode) {
  char* path = name_with_ext(sink, name, ext);
  if (path == nullptr) return nullptr;
  file_handle* f = file_open(sink, path, mode);
  std::free(path);
  return f;
}

// The index must hold entry 0 and entries 1..count+1; otherwise programs would walk
// games that have no entries, or append where no end of data is recorded.
bool index_fits_count(game_db* db) {
  long size = file_size(db->index);
  if (size < static_cast<long>(index_min_size) || index_read_count(db) != 0) return false;
  uint64_t needed = (uint64_t{db->count} + 2) * index_entry_size;
  return needed <= static_cast<uint64_t>(size);
}

// A refusal is what the caller has to say, so it is printed even while the
// caller silences the other messages of the open.
void say_refusal(log_sink& sink, const std::string& text) {
  const int was_quiet = sink.quiet;
  sink.quiet = 0;
  log_msg(sink, "%s", text.c_str());
  sink.quiet = was_quiet;
}

std::string in_use_text(const char* name) {
  return std::string("database \"") + name + "\" is in use by another program";
}

// Locks db's index (shared or exclusive) and checks that both open files are
// still the ones under the database's names: a sort that finished between
// the opens and the lock has put new files there. 0 when locked and current;
// 1 when the files were replaced (try again); -1 after the refusal or the
// lock's message.
int lock_current(game_db* db, const char* name, bool exclusive, db_refusal* why) {
  int r = file_lock(db->index, exclusive);
  if (r == -1) {
    say_refusal(*db->log, in_use_text(name));
    *why = db_refusal::in_use;
    return -1;
  }
  if (r != 0) return -1;
  if (!file_is(db->index, db->index->name) || !file_is(db->games, db->games->name)) return 1;
  const replace_state state =
      replace_state_of(replace_paths_of(db->games->name, db->index->name));
  if (state != replace_state::none && state != replace_state::copy_left) {
    say_refusal(*db->log, replace_message(*db->log, name, state));
    *why = db_refusal::interrupted;
    return -1;
  }
  return 0;
}

// Files replaced under the name are looked up again this many times before
// the database counts as in use (a run of sorts one after another).
constexpr int reopen_attempts = 8;

}  // namespace

game_db* db_open(log_sink& sink, const char* name, db_mode mode, db_refusal* why) {
  db_refusal ignored = db_refusal::none;
  if (why == nullptr) why = &ignored;
  *why = db_refusal::failed;
  const char* file_mode = mode == db_mode::read_only ? "rb" : "r+b";
  for (int attempt = 0; attempt < reopen_attempts; ++attempt) {
    auto* db = static_cast<game_db*>(xalloc(sink, sizeof(game_db)));
    if (db == nullptr) return nullptr;
    db->log = &sink;
    db->games = open_with_ext(sink, name, games_ext, file_mode);
    if (db->games != nullptr) db->index = open_with_ext(sink, name, index_ext, file_mode);
    if (db->index == nullptr) {
      db_close(db);
      return nullptr;
    }
    const int locked = lock_current(db, name, mode == db_mode::read_write, why);
    if (locked == 1) {
      db_close(db);
      continue;
    }
    if (locked != 0) {
      db_close(db);
      return nullptr;
    }
    if (!index_fits_count(db)) {
      log_msg(sink, "index file \"%s\" is damaged", db->index->name);
      db_close(db);
      return nullptr;
    }
    *why = db_refusal::none;
    return db;
  }
  say_refusal(sink, in_use_text(name));
  *why = db_refusal::in_use;
  return nullptr;
}

namespace {

// Creates both files ("w+b", or "w+bx" to create only files not there yet)
// and locks the index before anything is written, then writes the empty index.
game_db* create(log_sink& sink, const char* name, const char* file_mode) {
  auto* db = static_cast<game_db*>(xalloc(sink, sizeof(game_db)));
  if (db == nullptr) return nullptr;
  db->log = &sink;
  db->games = open_with_ext(sink, name, games_ext, file_mode);
  if (db->games != nullptr) db->index = open_with_ext(sink, name, index_ext, file_mode);
  if (db->index == nullptr || file_lock(db->index, true) != 0) {
    db_close(db);
    return nullptr;
  }
  db->count = 0;
  if (index_write_count(db) != 0 || index_write_entry(db, 1, 0) != 0) {
    db_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

game_db* db_create(log_sink& sink, const char* name) { return create(sink, name, "w+b"); }

game_db* db_open_or_create(log_sink& sink, const char* name, bool quiet) {
  bool lost_race = false;
  for (int attempt = 0; attempt < reopen_attempts; ++attempt) {
    db_refusal why = db_refusal::none;
    game_db* db = nullptr;
    {
      log_silence silence(sink);
      db = db_open(sink, name, db_mode::read_write, &why);
    }
    if (db != nullptr) return db;
    if (why != db_refusal::failed) return nullptr;
    if (db_exists_any(sink, name)) {
      // Another program is creating it: once it holds the index, it is in use.
      if (lost_race && attempt + 1 < reopen_attempts) {
        usleep(10000);
        continue;
      }
      log_msg(sink, "error opening database %s", name);
      return nullptr;
    }
    if (!quiet && attempt == 0) log_out(sink, "creating database %s\n", name);
    {
      log_silence silence(sink);
      db = create(sink, name, "w+bx");
    }
    if (db != nullptr) return db;
    // No file appeared: the failure is this run's own; say it.
    if (!db_exists_any(sink, name)) return create(sink, name, "w+bx");
    lost_race = true;
  }
  say_refusal(sink, in_use_text(name));
  return nullptr;
}

bool db_owns_file(const game_db* db, const char* path) {
  return file_is(db->games, path) || file_is(db->index, path);
}

int db_close(game_db* db) {
  if (db == nullptr) return -1;
  file_close(db->games);
  file_close(db->index);
  std::free(db);
  return 0;
}

int db_rename(game_db* db, const char* new_base) {
  char* old_games = xstrdup(*db->log, db->games->name);
  if (old_games == nullptr) return -1;
  int result = file_rename(db->games, new_base);
  if (result == 0 && file_rename(db->index, new_base) != 0) {
    // Leave the pair under one name: a games file renamed without its index
    // would be lost to the user.
    name_cut_db_ext(old_games);
    file_rename(db->games, old_games + name_dir_len(old_games));
    result = -1;
  }
  std::free(old_games);
  return result;
}

int db_delete(game_db* db) {
  if (db == nullptr) return -2;
  int result = file_close_delete(db->games) + file_close_delete(db->index);
  db->games = nullptr;
  db->index = nullptr;
  return result;
}

bool db_exists_any(log_sink& sink, const char* name) {
  char* games = name_with_ext(sink, name, games_ext);
  char* index = name_with_ext(sink, name, index_ext);
  // Without memory the question cannot be answered; "exists" keeps files safe.
  bool any = games == nullptr || index == nullptr || file_exists_any_case(games) ||
             file_exists_any_case(index);
  std::free(games);
  std::free(index);
  return any;
}

void db_report_to(game_db* db, log_sink& sink) {
  db->log = &sink;
  db->games->log = &sink;
  db->index->log = &sink;
}
