// Rewriting a sorted database so that its games file follows its index.
#pragma once

struct game_db;

// The sorter's current database: the one sort_database opened, and after a
// reorganisation that got past the rename, the new database (or null). The
// owner closes it at the end.
extern game_db* order_db;

// Turns order_db, whose index has been rewritten in key order, into an
// ordinary database again: renames it to "backup" in its directory (both
// files or neither), creates a new database under its own name, copies every
// game into it in index order, writes its count and deletes the backup.
// Prints "reorganizing the database\n" (also in quiet mode) and, unless quiet,
// percentages.
// Returns 0 on success: order_db is then the new database.
// Returns -1 on failure:
//  - the rename failed: order_db has been closed (quietly) and set to null;
//    the database keeps its own name, its sorted index and its games; no
//    recovery lines are printed;
//  - any later failure: the backup is kept whole and closed, the user is told
//    how to recover (three lines naming backup.cbf and RKREINDEX), order_db is
//    the new database as far as it got, or null.
int reorganise_database();
