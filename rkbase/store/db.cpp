#include "rkbase/store/db.h"

#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/index.h"
#include "rkbase/store/layout.h"

namespace {

constexpr const char games_ext[] = ".cbf";
constexpr const char index_ext[] = ".cbi";

file_handle* open_with_ext(const char* name, const char* ext, const char* mode) {
  char* path = name_with_ext(name, ext);
  if (path == nullptr) return nullptr;
  file_handle* f = file_open(path, mode);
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

}  // namespace

game_db* db_open(const char* name, db_mode mode) {
  auto* db = static_cast<game_db*>(xalloc(sizeof(game_db)));
  if (db == nullptr) return nullptr;
  const char* file_mode = mode == db_mode::read_only ? "rb" : "r+b";
  db->games = open_with_ext(name, games_ext, file_mode);
  if (db->games != nullptr) db->index = open_with_ext(name, index_ext, file_mode);
  if (db->index == nullptr) {
    db_close(db);
    return nullptr;
  }
  if (!index_fits_count(db)) {
    log_msg("index file \"%s\" is damaged", db->index->name);
    db_close(db);
    return nullptr;
  }
  return db;
}

game_db* db_create(const char* name) {
  auto* db = static_cast<game_db*>(xalloc(sizeof(game_db)));
  if (db == nullptr) return nullptr;
  db->games = open_with_ext(name, games_ext, "w+b");
  if (db->games != nullptr) db->index = open_with_ext(name, index_ext, "w+b");
  if (db->index == nullptr) {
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

game_db* db_open_or_create(const char* name, bool quiet) {
  const int was_quiet = log_quiet;
  log_quiet = 1;
  game_db* db = db_open(name, db_mode::read_write);
  log_quiet = was_quiet;
  if (db != nullptr) return db;
  if (db_exists_any(name)) {
    log_msg("error opening database %s", name);
    return nullptr;
  }
  if (!quiet) log_out("creating database %s\n", name);
  return db_create(name);
}

int db_close(game_db* db) {
  if (db == nullptr) return -1;
  file_close(db->games);
  file_close(db->index);
  std::free(db);
  return 0;
}

int db_rename(game_db* db, const char* new_base) {
  char* old_games = xstrdup(db->games->name);
  if (old_games == nullptr) return -1;
  int result = file_rename(db->games, new_base);
  if (result == 0 && file_rename(db->index, new_base) != 0) {
    // Leave the pair under one name: a games file renamed without its index
    // would be lost to the user.
    name_cut_ext(old_games);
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

bool db_exists_any(const char* name) {
  char* games = name_with_ext(name, games_ext);
  char* index = name_with_ext(name, index_ext);
  // Without memory the question cannot be answered; "exists" keeps files safe.
  bool any = games == nullptr || index == nullptr || file_exists_any_case(games) ||
             file_exists_any_case(index);
  std::free(games);
  std::free(index);
  return any;
}
