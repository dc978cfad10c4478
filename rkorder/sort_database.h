// Sorting one database: keys, index entries in key order, then reorganisation.
#pragma once

#include <cstdint>

struct game_db;
struct order_options;

// Sorts the games first..last of db (a range already limited to its count;
// first 0 means an empty database, which has nothing to sort) by the key list
// of options and rewrites their index entries in key order, so that entry
// first + k names the k-th game in key order. The games file is not touched.
// Prints "reading %s\n", "sorting... ", "done\n", "writing index entries\n" and
// percentages unless options->quiet.
// Returns 0, or -1 after a message: "memory initialization error", "too many
// games to sort (%ld); only enough memory for %ld", a read or checksum message
// (no index entry has been changed then), "memory exhausted" (for the copy of
// the entries as they were; nothing changed either), or a write message: the
// entries already rewritten have then been put back as they were.
int sort_index(const order_options* options, game_db* db, const char* name, uint32_t first,
               uint32_t last);

// Opens the database name, sorts the range of options (limited to its game
// count) and reorganises it. The database is closed at the end. Returns 0, or 1
// when anything failed (the cause has been reported).
int sort_database(const order_options* options, const char* name);
