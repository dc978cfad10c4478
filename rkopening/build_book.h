// One run of the book builder: reads the selected games of a database and
// writes their opening tree as "<database>.fbk".
#pragma once

#include "rkopening/trans_index.h"

struct opening_options;

// What a finished run tells besides its status; all false or 0 for a run that
// did not get as far as reading games.
struct book_report {
  bool memory_short = false;  // a node could not be allocated: the book holds what came before
  bool may_overflow = false;  // trans_index_may_overflow of the run's index
  long mismatches = 0;        // the index's disagreements with the reference ("check" search)
};

// Builds the book of database name (its extension already cut off) with
// options. The new book is written beside "<name>.fbk" (hidden, followed
// through a symbolic link) and renamed over it only when complete and synced:
// a run that fails or is killed leaves the old book (or none) as it was. A
// book name that is one of the database's own files is refused.
// Returns the exit status: 0 when the book was written (also when memory ran
// out while adding moves: the book then holds what was collected), 1 when the
// database cannot be opened, 255 for every other failure: the book file cannot
// be created or written, memory for the run is short, a game's move data is
// defective or the transposition search overflowed its position stack.
// search chooses the transposition search; every choice gives the same book,
// output and status. When report is not null it receives what the run's
// builder tells about it afterwards.
int build_book(const opening_options* options, const char* name,
               trans_mode search = trans_mode::index, book_report* report = nullptr);
