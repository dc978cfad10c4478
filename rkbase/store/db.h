// An open database: the games file N.cbf and the index file N.cbi.
#pragma once

#include <cstdint>

#include "rkbase/runtime/file.h"

struct game_db {
  uint32_t count;      // number of games, numbered 1..count; written back with index_write_count
  file_handle* games;  // N.cbf, owned
  file_handle* index;  // N.cbi, owned
};

// Opens an existing database: name.cbf and name.cbi ("r+b"; an extension in name
// is replaced; the letter case of each file name is resolved as by file_open)
// and reads count from index entry 0.
// Returns a new game_db (release with db_close) or null after one message:
//   "error opening file \"%s\"" (either file missing or unreadable),
//   "index file \"%s\" is damaged" (real index name) when the index is shorter
//       than 8 bytes or entry 0 claims more games than the index holds entries
//       for (count + 2 entries are needed),
//   "memory exhausted".
// Nothing is written on failure.
game_db* db_open(const char* name);

// Creates name.cbf and name.cbi ("w+b": existing files of exactly these names are
// emptied) and writes the empty index (entry 0 = 1, entry 1 = 2); count = 0.
// Callers that must not empty an existing database test db_exists_any first.
// Returns a new game_db (release with db_close) or null after the messages of
// file_open/file_write.
game_db* db_create(const char* name);

// Closes both files (close failures are reported but do not change the result)
// and releases db. 0, or -1 when db is null.
int db_close(game_db* db);

// Renames both files to new_base in their directory, keeping their extensions;
// they stay open at their positions (file_rename). When the games file cannot be
// renamed the index is not attempted; when the index cannot be renamed the games
// file is given its old name back, so the two stay a pair. 0 or -1 (after
// file_rename's messages).
int db_rename(game_db* db, const char* new_base);

// Closes and deletes both files (file_close_delete). Result: the sum of the two
// results (0, -1 or -2). The game_db record itself is not released (free() it);
// its file handles are gone and set to null.
int db_delete(game_db* db);

// True when name.cbf or name.cbi exists, whatever the letter case of its name
// (file_exists_any_case). No message. A database may be created only when this is
// false, so that a games file whose index is missing or damaged is never emptied.
bool db_exists_any(const char* name);
