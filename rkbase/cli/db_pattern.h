// Expanding a database pattern typed on the command line into database names.
// A pattern is a database name, a name with the wildcards "*" and "?" (any
// run of characters, any one character; letter case ignored), or a directory
// (every database in it). One expansion at a time: db_pattern_begin,
// db_pattern_next until it gives null, then db_pattern_end.
#pragma once

// 1 when path names a directory, 0 when it names something else, -1 when it
// cannot be found (a name with wildcards included).
int is_directory(const char* path);

// Starts an expansion of pattern, ending any previous one. A directory gives
// every database in it; otherwise a ".cbf"/".cbi" extension of pattern is cut
// off in place (the pattern always looks for ".cbf" files; other dots are part
// of the name) and its directory part names the directory searched. Returns 0, or -1 (after
// "memory exhausted") when memory is short; no expansion is active then.
int db_pattern_begin(char* pattern);

// Next database name of the expansion, or null when there are no more (or
// none is active). A pattern without wildcards that finds its database gives
// itself, as typed (a ".cbf"/".cbi" extension cut off). Otherwise a name is
// the directory part exactly as typed (for a directory, the directory and a
// "/"), then the found file's name upper-cased with its extension cut off;
// opening that name finds the real file whatever its letter case. Only plain files match; hidden files (names beginning with
// ".") and directories never do. The names come sorted by byte value, each
// once. The first call searches the directory; when nothing matches it prints
// "%s: %s" (the search pattern and the system's text for the error). The
// returned name stays valid until db_pattern_end.
const char* db_pattern_next();

// Ends the expansion and releases its memory. Safe to call when none is active.
void db_pattern_end();
