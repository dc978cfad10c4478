// Renaming an open database to "backup" in its own directory, both files or
// neither.
#pragma once

struct game_db;

// Base name the sorter keeps the old database under while it rewrites it.
inline constexpr const char backup_base[] = "backup";

// Renames db's games file and index file to backup_base in their directory,
// keeping their extensions; both stay open at their positions. Never replaces
// a file: when backup.<ext> of either file exists (in any letter case),
// nothing is renamed.
// Returns 0 when both were renamed; -1 when neither was (after "error renaming
// file \"%s\" to \"%s\"" or another message of file_rename): the database is
// still under its own name; -2 when the index could not be renamed and the
// games file could not be given its own name back (after the messages): the
// games are in backup.<ext> beside the database's own index.
int rename_to_backup(game_db* db);
