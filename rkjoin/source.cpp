#include "rkjoin/source.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rkjoin/settings.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Stat of the file that opening name + ext would find; false when there is none.
bool stat_database_file(log_sink& sink, const char* name, const char* ext, struct stat* st) {
  char* path = name_with_ext(sink, name, ext);
  if (path == nullptr) return false;
  char* real = file_real_name(sink, path);
  bool found = real != nullptr && stat(real, st) == 0;
  std::free(real);
  std::free(path);
  return found;
}

}  // namespace

bool is_output_database(log_sink& sink, const char* name, const game_db* output) {
  struct stat out_games, out_index;
  if (output == nullptr) return false;
  if (fstat(output->games->fd, &out_games) != 0 || fstat(output->index->fd, &out_index) != 0)
    return false;
  for (const char* ext : {".cbf", ".cbi"}) {
    struct stat st;
    if (stat_database_file(sink, name, ext, &st) &&
        (same_file(st, out_games) || same_file(st, out_index)))
      return true;
  }
  return false;
}

game_db* open_source(log_sink& sink, const join_run* run, const char* name, int* result) {
  // Names are resolved whatever their letter case, and a path can be spelt in
  // many ways, so the test is whether the files are the output's own files:
  // copying a file onto its own end would never finish and would corrupt it.
  if (std::strcmp(name, run->output_name) == 0 || is_output_database(sink, name, run->output)) {
    log_msg(sink, "ignoring %s; this is the output database!", name);
    *result = 0;
    return nullptr;
  }
  game_db* source = db_open(sink, name, db_mode::read_only);
  *result = source == nullptr ? -1 : 0;
  return source;
}
