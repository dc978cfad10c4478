// Expanding a database pattern typed on the command line into database names.
// A pattern is a database name, a name with the wildcards "*" and "?" (any
// run of characters, any one character; letter case ignored), or a directory
// (every database in it). An expansion is a value of the caller's
// (db_pattern): db_pattern_begin, db_pattern_next until it gives null, then
// db_pattern_end.
#pragma once

struct log_sink;

// One expansion: made idle, begun by db_pattern_begin, ended (its memory
// released) by db_pattern_end or when the value goes away. Only the
// functions below look inside.
struct db_pattern {
  int searches = -1;        // -1: no expansion active, 0: search not started, 1: searched
  char* prefix = nullptr;   // directory part as typed, with its final separator; "" for none
  char* pattern = nullptr;  // prefix + file name pattern ending in ".cbf", as shown in messages
  const char* name_pattern = nullptr;  // the file name pattern inside pattern
  char** names = nullptr;              // results, sorted
  int count = 0;
  int capacity = 0;
  int next = 0;

  db_pattern() = default;
  db_pattern(const db_pattern&) = delete;
  db_pattern& operator=(const db_pattern&) = delete;
  ~db_pattern();
};

// 1 when path names a directory, 0 when it names something else, -1 when it
// cannot be found (a name with wildcards included).
int is_directory(const char* path);

// Starts an expansion of pattern in p, ending any previous one of p. A directory gives
// every database in it; otherwise a ".cbf"/".cbi" extension of pattern is cut
// off in place (the pattern always looks for ".cbf" files; other dots are part
// of the name) and its directory part names the directory searched. Returns 0, or -1 (after
// "memory exhausted" on sink) when memory is short; no expansion is active then.
int db_pattern_begin(log_sink& sink, db_pattern& p, char* pattern);

// Next database name of p's expansion, or null when there are no more (or
// none is active). A pattern without wildcards that finds its database gives
// itself, as typed (a ".cbf"/".cbi" extension cut off). Otherwise a name is
// the directory part exactly as typed (for a directory, the directory and a
// "/"), then the found file's name upper-cased with its extension cut off;
// opening that name finds the real file whatever its letter case. Only plain files match; hidden files (names beginning with
// ".") and directories never do. The names come sorted by byte value, each
// once. The first call searches the directory; when nothing matches it prints
// "%s: %s" on sink (the search pattern and the system's text for the error).
// The returned name stays valid until db_pattern_end.
const char* db_pattern_next(log_sink& sink, db_pattern& p);

// Ends p's expansion and releases its memory. Safe to call when none is active.
void db_pattern_end(db_pattern& p);
