// One run of the book builder: reads the selected games of a database and
// writes their opening tree as "<database>.fbk".
#pragma once

#include "rkopening/trans_index.h"

struct log_sink;
struct opening_options;

// Builds the book of database name (its extension already cut off) with
// options. The new book is written beside "<name>.fbk" (hidden, followed
// through a symbolic link) and renamed over it only when complete and synced:
// a run that fails or is killed leaves the old book (or none) as it was. A
// book name that is one of the database's own files is refused.
// Returns the exit status: 0 when the book was written (also when memory ran
// out while adding moves: the book then holds what was collected), 1 when the
// database cannot be opened, 255 for every other failure: the book file cannot
// be created or written, memory for the run is short, a game's move data is
// defective or the transposition search overflowed its position stack. search chooses the transposition search; every
// choice gives the same book, output and status.
// The database, the book file and the progress report on sink.
int build_book(log_sink& sink, const opening_options* options, const char* name,
               trans_mode search = trans_mode::index);
