// Checking one database: every game readable and its move data sound.
#pragma once

#include "rkbase/walk/duplicates.h"

struct log_sink;
struct verify_options;

// Checks games options->first..options->last (clamped to the database) of the
// database name: a game counts one error when it cannot be read (read error,
// checksum error, short block) and one when its move data does not replay
// (walker::walk); games marked deleted are skipped. With options->duplicates
// set, appends the name and the duplicate pairs found (find_duplicates) to that
// file; with the indexed search the games of the range are first read once,
// silently, into the duplicate index (dup_index_build), and the lines of each
// game are written when the game is checked, as the reference search
// (comparing every pair, which search chooses instead) writes them.
// Unless options->quiet, prints "checking %s\n", the progress and
// "errors: %d%s\n" (with " (some games have no ECO codes)" when a checked game
// has neither a start position nor an ECO code).
// Returns the error count, or -1 when the database could not be checked at all:
// it cannot be opened (db_open's message), the duplicates file cannot be opened
// ("error opening \"%s\""), or memory is short; also -1 after
// "error writing \"%s\"" when the duplicates file could not be written whole.
// Everything is printed on sink.
int check_database(log_sink& sink, const verify_options* options, const char* name,
                   dup_search search = dup_search::indexed);
