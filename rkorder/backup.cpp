#include "rkorder/backup.h"

#include <cstdlib>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"

namespace {

// dir/backup.ext for a file dir/name.ext (no extension when it has none).
std::string backup_path(const char* path) {
  std::string out(path, static_cast<std::size_t>(name_dir_len(path)));
  out += backup_base;
  if (const char* ext = name_ext(path)) out += std::string(".") + ext;
  return out;
}

// True when f can be renamed to backup without replacing anything; reports the
// rename that would fail in file_rename's own words otherwise.
bool backup_free(const file_handle* f) {
  std::string target = backup_path(f->name);
  if (!file_exists_any_case(target.c_str())) return true;
  log_msg("error renaming file \"%s\" to \"%s\"", f->name, target.c_str());
  return false;
}

// Gives f its old name back: the last path component of old_path without its
// extension.
int rename_back(file_handle* f, const char* old_path) {
  char* base = xstrdup(old_path + name_dir_len(old_path));
  if (base == nullptr) return -1;
  name_cut_ext(base);
  int r = file_rename(f, base);
  std::free(base);
  return r;
}

}  // namespace

int rename_to_backup(game_db* db) {
  // Both targets are checked first so that an existing backup.cbi cannot leave
  // the games file renamed while the index stays behind.
  if (!backup_free(db->games) || !backup_free(db->index)) return -1;
  char* games_name = xstrdup(db->games->name);
  if (games_name == nullptr) return -1;
  int result = 0;
  if (file_rename(db->games, backup_base) != 0) {
    result = -1;
  } else if (file_rename(db->index, backup_base) != 0) {
    result = rename_back(db->games, games_name) == 0 ? -1 : -2;
  }
  std::free(games_name);
  return result;
}
