// The files of an interrupted replacement of a database, and what they say
// (see replace.h for the steps). Names and existence only: nothing here reads
// or writes a database, so that db_open can ask before it opens one.
#pragma once

#include <string>

struct log_sink;

// Paths of the files above for one database.
struct replace_paths {
  std::string games;        // dir/B.cbf, the real name
  std::string index;        // dir/B.cbi, the real name
  std::string new_games;    // dir/.B.new.cbf
  std::string new_index;    // dir/.B.new.cbi
  std::string old_games;    // dir/.B.old.cbf
  std::string old_index;    // dir/.B.old.cbi
  std::string marker;       // dir/.B.replacing
};

// The paths for the database whose files are games_path and index_path (real
// names, as a game_db's handles hold them).
replace_paths replace_paths_of(const char* games_path, const char* index_path);

enum class replace_state {
  none,         // nothing of a replacement is there
  copy_left,    // an unfinished copy without a marker: the database is as it was
  started,      // marker; the database still under its names, its complete copy beside it
  switching,    // marker; the old database whole under .B.old, the names being switched
  switched,     // marker; the new database in place, second names being removed
};

// State of a replacement of the database name (a name as db_open takes it),
// found from the files that exist. No message but "memory exhausted" on sink.
replace_state replace_state_of(log_sink& sink, const char* name);
// The paths for the database name: its files' real names where they exist
// (the names as given when memory is short, after "memory exhausted" on sink).
replace_paths replace_paths_for(log_sink& sink, const char* name);
replace_state replace_state_of(const replace_paths& p);

// One line (no newline) saying what the state means for the database name and
// what to do, for db_open's refusal and for the checker. Its paths are looked
// up as by replace_paths_for (sink).
std::string replace_message(log_sink& sink, const char* name, replace_state state);

