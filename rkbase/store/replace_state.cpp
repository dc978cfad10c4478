/*
 * Works out, from names and the existence of files alone, where the side files of a database's
 * replacement lie and how far an interrupted replacement got. replace_paths_for resolves the
 * database's real file names, and replace_paths_of builds the hidden names beside them.
 * replace_state_of reads the stage off which of those files exist. replace_message turns a stage
 * into a line, looking up the paths again only for the switching stage, which names the second
 * names.
 */
#include "rkbase/store/replace_state.h"

#include <sys/stat.h>

#include <cstdlib>

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/names.h"

namespace {

// lstat does not follow links, so a symbolic link counts as there even when its target is gone.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Real name of name with ext, or the name with ext as it would be created when
// no such file exists.
std::string real_path(log_sink& sink, const char* name, const char* ext) {
  char* path = name_with_ext(sink, name, ext);
  // When the name with ext cannot be built, the name and ext are just joined as given.
  if (path == nullptr) return std::string(name) + ext;
  std::string result = path;
  // Without a real name on disk the built name is kept, as the file would be created.
  if (char* real = file_real_name(sink, path)) {
    result = real;
    std::free(real);
  }
  std::free(path);
  return result;
}

// ".cbf" of "dir/B.cbf" (as spelt there); "" when the last component has none.
std::string ext_of(const char* path) {
  const char* ext = name_ext(path);
  return ext == nullptr ? std::string() : std::string(".") + ext;
}

}  // namespace

replace_paths replace_paths_of(const char* games_path, const char* index_path) {
  const auto dir_len = static_cast<std::size_t>(name_dir_len(games_path));
  std::string dir(games_path, dir_len);
  std::string games_ext = ext_of(games_path);
  // For "dir/B.cbf": dir is "dir/", the extension ".cbf", and base "B.cbf" cut by its length to
  // "B", so hidden names start "dir/.B".
  std::string base(games_path + dir_len);
  base.resize(base.size() - games_ext.size());
  // The index's extension is taken from its own path, so each side file keeps its file's letter
  // case.
  std::string index_ext = ext_of(index_path);

  replace_paths p;
  p.games = games_path;
  p.index = index_path;
  const std::string hidden = dir + "." + base;
  p.new_games = hidden + ".new" + games_ext;
  p.new_index = hidden + ".new" + index_ext;
  p.old_games = hidden + ".old" + games_ext;
  p.old_index = hidden + ".old" + index_ext;
  p.marker = hidden + ".replacing";
  return p;
}

replace_state replace_state_of(const replace_paths& p) {
  const bool new_games = exists(p.new_games);
  const bool new_index = exists(p.new_index);
  // Without a marker the copy was never declared complete, so any of its files is a left-over.
  if (!exists(p.marker)) return new_games || new_index ? replace_state::copy_left : replace_state::none;
  // A marker with no copy files left means both renames are done.
  if (!new_games && !new_index) return replace_state::switched;
  // Both files of the copy still beside the database, which keeps its own
  // names: no name has been switched yet.
  if (new_games && new_index && exists(p.games) && exists(p.index)) return replace_state::started;
  // A marker with one copy file gone, or with a real name missing, means the names are being
  // switched.
  return replace_state::switching;
}

replace_paths replace_paths_for(log_sink& sink, const char* name) {
  std::string games = real_path(sink, name, ".cbf");
  std::string index = real_path(sink, name, ".cbi");
  return replace_paths_of(games.c_str(), index.c_str());
}

replace_state replace_state_of(log_sink& sink, const char* name) {
  return replace_state_of(replace_paths_for(sink, name));
}

std::string replace_message(log_sink& sink, const char* name, replace_state state) {
  const std::string db = std::string("database \"") + name + "\"";
  switch (state) {
    case replace_state::none:
      return "";
    case replace_state::copy_left:
      return db + ": an unfinished copy from an interrupted sort lies beside it (the database is as "
                  "it was); rkorder removes it";
    case replace_state::started:
      return db + ": a sort was interrupted before it changed the database; rkorder finishes it";
    case replace_state::switching: {
      replace_paths p = replace_paths_for(sink, name);
      return db + ": a sort was interrupted while it put the sorted games in place (the original is "
                  "whole in \"" + p.old_games + "\" and \"" + p.old_index +
             "\"); rkorder finishes it";
    }
    case replace_state::switched:
      return db + ": a sort was interrupted after the sorted games were in place; rkorder finishes it";
  }
  return "";
}
