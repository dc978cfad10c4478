// Replacing a database by a new copy of its games (the sorter's reorganisation)
// so that a kill or a power cut at any instant leaves the database as it was,
// or the new one complete, or the old one complete under a second name, and
// the next run can tell which and finish the job.
//
// Files beside a database whose real files are dir/B.cbf and dir/B.cbi (the
// extensions keep their real letter case):
//   dir/.B.new.cbf, dir/.B.new.cbi   the new copy while it is written; hidden,
//                                    so that no database pattern finds it
//   dir/.B.old.cbf, dir/.B.old.cbi   second names (hard links) of the old files,
//                                    made before the copy takes their names
//   dir/.B.replacing                 the marker: written once the copy is
//                                    complete and on disk, removed last; it
//                                    holds the two real file names, a line each
//
// replace_commit's steps, and what a kill after each leaves:
//   1. the copy is synced           no marker: the database as it was, and a
//                                   left-over copy (replace_state: copy_left)
//   2. the marker written, synced   marker: the copy is complete; from here on
//                                   the job is always finished forwards
//   3. .B.old.* linked, dir synced  the old database also under .B.old
//   4. .B.new.cbf renamed over B.cbf, then .B.new.cbi over B.cbi, dir synced
//                                   between the two renames B.cbf is new and
//                                   B.cbi old: the old database is whole under
//                                   .B.old, the new copy's index in .B.new.cbi
//   5. .B.old.* removed, dir synced
//   6. the marker removed, dir synced: done.
// While a marker exists db_open refuses the database (replace_message says
// why); replace_finish carries out whatever steps are left.
#pragma once

#include "rkbase/store/replace_state.h"

struct game_db;
struct log_sink;

// Creates the empty copy .B.new beside db (open for reading and writing,
// exclusively locked so that after the switch the database stays locked
// until this run ends, and hidden: see game_db; it reports on db's sink),
// after removing a left-over copy or second names of an earlier run.
// Messages go to db's sink, here and in replace_commit and replace_abandon.
// REQUIRES: db is open for writing (its exclusive lock held) and no marker
// exists. Returns the copy (release with replace_commit or replace_abandon),
// or null after a message.
game_db* replace_begin(game_db* db, replace_paths* paths);

// Steps 1 to 6 for the complete copy. db is the database being replaced,
// still open: its lock is held until the switch is over. Both game_dbs are
// closed and released by this call. 0, or -1 after a message: when -1 comes
// before step 2 the database is as it was and the copy is removed; after
// step 2 the files are left for replace_finish.
int replace_commit(game_db* db, game_db* copy, const replace_paths& paths);

// Closes and removes the unfinished copy; the database is as it was. The
// database's own game_db is not touched.
void replace_abandon(game_db* copy, const replace_paths& paths);

// Finishes an interrupted replacement of the database name: removes a left-over
// copy, or carries out the steps a marker says are left. The database must not
// be open in this process; its index is locked exclusively meanwhile.
// Returns 0 when nothing was there, 1 when something was finished or removed
// (after a line saying what, unless quiet), -1 after a message (the database
// is in use, or a step failed: the files stay as they were for the next run).
// Messages go to sink.
int replace_finish(log_sink& sink, const char* name, bool quiet);
