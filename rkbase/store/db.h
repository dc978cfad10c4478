// An open database: the games file N.cbf and the index file N.cbi.
//
// Results throughout the store: an int call gives 0 on success or a negative
// value on failure (-1; -2 where a second kind of failure is told apart, such as
// a checksum error); a call that gives a pointer gives null on failure, one that
// gives an offset index_no_offset. Every failure has been reported (log_msg)
// before the call returns, so callers add only their own words: on the sink
// the database was opened with (game_db::log), or the sink the call takes.
// Byte layouts are in layout.h and move_data.h.
//
// db_open, db_create and db_open_or_create are the only ways to get a game_db.
#pragma once

#include <cstdint>

#include "rkbase/runtime/file.h"

struct log_sink;

struct game_db {
  uint32_t count;      // number of games, numbered 1..count; written back with index_write_count
  log_sink* log;       // where the calls on the database report: the sink it was opened with
  file_handle* games;  // N.cbf, owned
  file_handle* index;  // N.cbi, owned
  // False for every database a program opens or creates: each game written
  // and each index entry reach their files before the call that wrote them
  // returns, so that the count written after them never names bytes not yet
  // in the file. True for a copy no other program opens until it has been
  // written whole and synced (replace_begin): its writes reach the files
  // whenever the buffers fill, in large writes, and all of them by
  // index_write_count or file_sync at the latest.
  bool hidden;
};

// How db_open opens the two files.
enum class db_mode {
  read_only,   // "rb": for programs that only read; every write fails
  read_write,  // "r+b": for programs that append or rewrite
};

// Why db_open gave no database.
enum class db_refusal {
  none,         // opened
  failed,       // a file is missing, unreadable or damaged, or memory is short
  in_use,       // another program holds a lock that conflicts
  interrupted,  // an interrupted sort must be finished first (store/replace.h)
};

// Opens an existing database: name.cbf and name.cbi (in mode; an extension in
// name is replaced; the letter case of each file name is resolved as by
// file_open) and reads count from index entry 0.
// The database is locked for as long as it stays open: read_only takes a
// shared lock (other readers may open it too), read_write an exclusive one.
// The lock is on the index file and ends with the process, so it never
// outlives its holder. No waiting: a database another program holds in a way
// that conflicts is refused at once.
// Returns a new game_db (release with db_close) or null after one message:
//   "error opening file \"%s\"" (either file missing or unreadable),
//   "database \"%s\" is in use by another program" (name as given),
//   the replace_message of an interrupted sort of the database,
//   "index file \"%s\" is damaged" (real index name) when the index is shorter
//       than 8 bytes or entry 0 claims more games than the index holds entries
//       for (count + 2 entries are needed),
//   "memory exhausted".
// The messages go to sink, which the database keeps for every later call on
// it (and its files on theirs). The two refusals (in use, interrupted sort)
// are printed even while sink.quiet silences the others: they are what the
// caller has to say. *why (when not null) tells the failures apart. Nothing
// is written on failure.
// REQUIRES: sink outlives the database.
game_db* db_open(log_sink& sink, const char* name, db_mode mode, db_refusal* why = nullptr);

// Creates name.cbf and name.cbi ("w+b": existing files of exactly these names are
// emptied), locks it exclusively (as db_open read_write) and writes the empty
// index (entry 0 = 1, entry 1 = 2); count = 0.
// Callers that must not empty an existing database use db_open_or_create, or
// test db_exists_any first.
// Returns a new game_db (release with db_close) or null after the messages of
// file_open/file_write. Messages and the sink kept as db_open.
game_db* db_create(log_sink& sink, const char* name);

// Opens name for reading and writing (db_open), or creates it when neither of
// its files exists, so that a games file whose index is missing or damaged is
// never emptied. Two programs creating one database at once never empty each
// other's files: the index is created only when it is not there yet, and the
// one that loses the race finds the database in use. db_open's failure
// messages are silenced except its refusals: when name cannot be opened but
// one of its files exists, the one message is "error opening database %s"
// (name as given). Before creating, prints "creating database %s\n" unless
// quiet. Returns a new game_db (release with db_close) or null after those
// messages or the creation's. Messages and the sink kept as db_open.
game_db* db_open_or_create(log_sink& sink, const char* name, bool quiet);

// True when path names one of db's own two files (same device and inode,
// however the path is spelt). No message. Programs that write a text or book
// file check the file against the database they read before opening it.
bool db_owns_file(const game_db* db, const char* path);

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
// (file_exists_any_case). No message but "memory exhausted" on sink (the
// answer is then true). A database may be created only when this is false,
// so that a games file whose index is missing or damaged is never emptied.
bool db_exists_any(log_sink& sink, const char* name);

// Makes db and its two files report on sink from now on: for a database a
// thread other than its opener's uses for a while (the threaded export's
// reader), which gives it back with the sink it had.
void db_report_to(game_db* db, log_sink& sink);
