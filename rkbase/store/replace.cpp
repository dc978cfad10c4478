#include "rkbase/store/replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Removes path; a file that is not there is no failure. Reports others.
bool remove_file(log_sink& sink, const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  log_msg(sink, "error deleting file \"%s\"", path.c_str());
  return false;
}

bool rename_file(log_sink& sink, const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  log_msg(sink, "error renaming file \"%s\" to \"%s\"", from.c_str(), to.c_str());
  return false;
}

// Gives the file at cur the second name old (step 3). A file system without
// hard links gets a rename instead: the name cur is then missing until the
// copy takes it, and the old file is just as whole under old.
bool keep_old(log_sink& sink, const std::string& cur, const std::string& old) {
  if (exists(old) || !exists(cur)) return true;
  if (link(cur.c_str(), old.c_str()) == 0) return true;
  if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EOPNOTSUPP ||
      errno == EMLINK)
    return rename_file(sink, cur, old);
  log_msg(sink, "error renaming file \"%s\" to \"%s\"", cur.c_str(), old.c_str());
  return false;
}

// Steps 3 to 6, for a marker that is on disk. Each step looks at what is there,
// so that the same code finishes a run killed at any point of them.
int switch_names(log_sink& sink, const replace_paths& p) {
  const std::string& dir_file = p.marker;
  if (exists(p.new_games) && !keep_old(sink, p.games, p.old_games)) return -1;
  if (exists(p.new_index) && !keep_old(sink, p.index, p.old_index)) return -1;
  if (file_sync_dir(sink, dir_file.c_str()) != 0) return -1;
  if (exists(p.new_games) && !rename_file(sink, p.new_games, p.games)) return -1;
  if (exists(p.new_index) && !rename_file(sink, p.new_index, p.index)) return -1;
  if (file_sync_dir(sink, dir_file.c_str()) != 0) return -1;
  if (!remove_file(sink, p.old_games) || !remove_file(sink, p.old_index)) return -1;
  if (file_sync_dir(sink, dir_file.c_str()) != 0) return -1;
  if (!remove_file(sink, p.marker)) return -1;
  return file_sync_dir(sink, dir_file.c_str());
}

// The marker of step 2: the two real file names, a line each, on disk.
int write_marker(log_sink& sink, const replace_paths& p) {
  file_handle* f = file_open(sink, p.marker.c_str(), "w+b");
  if (f == nullptr) return -1;
  std::string text = p.games + "\n" + p.index + "\n";
  int result = file_write(f, text.data(), text.size()) == static_cast<long>(text.size()) &&
                       file_sync(f) == 0
                   ? 0
                   : -1;
  if (file_close(f) != 0) result = -1;
  if (result == 0) result = file_sync_dir(sink, p.marker.c_str());
  if (result != 0) remove_file(sink, p.marker);
  return result;
}

void close_quietly(game_db* db) {
  log_silence silence(*db->log);
  db_close(db);
}

}  // namespace

game_db* replace_begin(game_db* db, replace_paths* paths) {
  *paths = replace_paths_of(db->games->name, db->index->name);
  // Without a marker nothing beside the database is needed: a copy or second
  // names left there by an earlier run would only mislead the steps.
  for (const std::string* left : {&paths->new_games, &paths->new_index, &paths->old_games,
                                  &paths->old_index})
    if (!remove_file(*db->log, *left)) return nullptr;
  auto* copy = static_cast<game_db*>(xalloc(*db->log, sizeof(game_db)));
  if (copy == nullptr) return nullptr;
  copy->log = db->log;
  // No program opens the copy before replace_commit has synced it whole, so
  // its games and entries may reach the files in any order, in large writes.
  copy->hidden = true;
  copy->games = file_open(*db->log, paths->new_games.c_str(), "w+b");
  if (copy->games != nullptr) copy->index = file_open(*db->log, paths->new_index.c_str(), "w+b");
  // The copy's index is locked like the database's own: once it has taken the
  // database's name, no other program may open it before this run ends.
  if (copy->index == nullptr || file_lock(copy->index, true) != 0 ||
      index_write_count(copy) != 0 || index_write_entry(copy, 1, 0) != 0) {
    replace_abandon(copy, *paths);
    return nullptr;
  }
  return copy;
}

void replace_abandon(game_db* copy, const replace_paths& paths) {
  log_sink& sink = *copy->log;
  close_quietly(copy);
  log_silence silence(sink);
  remove_file(sink, paths.new_games);
  remove_file(sink, paths.new_index);
}

int replace_commit(game_db* db, game_db* copy, const replace_paths& paths) {
  log_sink& sink = *db->log;
  if (file_sync(copy->games) != 0 || file_sync(copy->index) != 0 ||
      write_marker(sink, paths) != 0) {
    replace_abandon(copy, paths);
    close_quietly(db);
    return -1;
  }
  int result = switch_names(sink, paths);
  // Both locks are held until every name is switched.
  if (db_close(copy) != 0) result = -1;
  close_quietly(db);
  return result;
}

int replace_finish(log_sink& sink, const char* name, bool quiet) {
  replace_paths p = replace_paths_for(sink, name);
  if (replace_state_of(p) == replace_state::none) return 0;
  // Every index that takes part is locked meanwhile: the one under the
  // database's name (whichever file it is at this moment), the copy's and the
  // old one's. A sort still at work holds them, so its files are never taken
  // for left-overs.
  file_handle* locks[3] = {};
  int result = 0;
  int held = 0;
  for (const std::string* path : {&p.index, &p.new_index, &p.old_index}) {
    if (!exists(*path)) continue;
    // The old index may be a second name of the one already locked: a lock
    // of this process's own would refuse it.
    bool locked_already = false;
    for (int k = 0; k < held; ++k) locked_already = locked_already || file_is(locks[k], path->c_str());
    if (locked_already) continue;
    file_handle* f = file_open(sink, path->c_str(), "rb");
    if (f == nullptr) {
      result = -1;
      break;
    }
    locks[held++] = f;
    if (int r = file_lock(f, true); r != 0) {
      if (r == -1) log_msg(sink, "database \"%s\" is in use by another program", name);
      result = -1;
      break;
    }
  }
  replace_state state = replace_state_of(p);
  if (result == 0 && state == replace_state::copy_left) {
    result = remove_file(sink, p.new_games) && remove_file(sink, p.new_index) &&
                     file_sync_dir(sink, p.marker.c_str()) == 0
                 ? 1
                 : -1;
    if (result == 1 && !quiet)
      log_out(sink, "removed the unfinished copy of an interrupted sort of %s; it is as it was\n",
              name);
  } else if (result == 0 && state != replace_state::none) {
    result = switch_names(sink, p) == 0 ? 1 : -1;
    if (result == 1 && !quiet) log_out(sink, "finished the interrupted sort of %s\n", name);
  }
  for (int k = 0; k < held; ++k) file_close(locks[k]);
  return result;
}
