// Writing a sorted database: its games copied in the new order into a new
// database that then takes the old one's place (store/replace.h), so that the
// database is never half sorted, whatever stops the run.
#pragma once

#include <cstdint>

struct game_db;
struct log_sink;
struct order_options;

// Copies every game of db into a new copy beside it, games first..last in the
// order order[0 .. last - first] gives (their numbers), the others at their
// own places, and puts the copy in db's place. db is closed and released by
// this call in every case.
// Prints "reorganizing the database\n" (also in quiet mode) and, unless
// options->quiet, percentages, on sink (db reports on its own sink).
// Returns 0 when the sorted database is in place. -1 after a message: when
// the copy could not be written the database is as it was and
// "database %s is unchanged" follows; when the switch itself failed part way
// the files are left for the next run, which finishes it (the message of
// store/replace.h says so).
int write_sorted_copy(log_sink& sink, const order_options* options, game_db* db, const char* name,
                      uint32_t first, uint32_t last, const uint32_t* order);
