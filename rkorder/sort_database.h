// Sorting one database: keys, index entries in key order, then reorganisation.
#pragma once

#include <cstdint>

struct game_db;
struct log_sink;
struct order_options;

// Sorts the games first..last of db (a range already limited to its count;
// first 0 means an empty database, which has nothing to sort) by the key list
// of options. *order gets (xalloc; the caller frees it) the numbers of the
// games in key order: order[k] is the game that goes to place first + k.
// Nothing is written.
// Prints "reading %s\n", "sorting... ", "done\n" and percentages unless
// options->quiet, on sink (db reports on its own sink).
// Games whose keys compare equal keep their present order (key_sort). Memory:
// one key (150 bytes) and one and a half places (6 bytes) a game while sorting;
// the returned order keeps 4 bytes a game.
// Returns 0, or -1 after a message: a read or checksum message, "memory
// exhausted".
int sort_index(log_sink& sink, const order_options* options, game_db* db, const char* name,
               uint32_t first, uint32_t last, uint32_t** order);

// Finishes what an interrupted sort of the database name left (store/replace.h),
// opens it (locked), sorts the range of options (limited to its game count) and
// writes it in the new order (write_sorted_copy). Returns 0, or 1 when
// anything failed (the cause has been reported); the database is then as it
// was, or its sort is left for the next run to finish, as the messages say.
// Everything is printed on sink.
int sort_database(log_sink& sink, const order_options* options, const char* name);
