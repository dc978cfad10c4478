// Rewriting a sorted database so that its games file follows its index.
#pragma once

struct game_db;
struct order_options;

// Turns *db, whose index has been rewritten in key order, into an ordinary
// database again: renames it to "backup" in its directory (both files or
// neither), creates a new database under its own name, copies every game into
// it in index order, writes its count and deletes the backup. *db is replaced
// by the database the caller must close at the end (db_close, which takes
// null too).
// Prints "reorganizing the database\n" (also in quiet mode) and, unless
// options->quiet, percentages.
// Returns 0 on success: *db is then the new database.
// Returns -1 on failure:
//  - the rename failed: *db has been closed (quietly) and set to null; the
//    database keeps its own name, its sorted index and its games; no recovery
//    lines are printed;
//  - any later failure: the backup is kept whole and closed, the user is told
//    how to recover (three lines naming backup.cbf and RKREINDEX), *db is the
//    new database as far as it got, or null.
int reorganise_database(const order_options* options, game_db** db);
