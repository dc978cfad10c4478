// Merging one source database into the output database of the run.
#pragma once

struct join_run;
struct log_sink;

// Fast merge: copies the source's games file, from its first game to its
// physical end, onto the end of the output's games file and appends the
// source's index entries rebased to the copy; deleted games are copied too and
// the range has no effect. A source whose index entries do not rise from its
// first game to its end entry (an index sorted but not reorganised, entries
// swapped) is not copied so: after "%s: its games are not stored in index
// order; merging them one by one" it is merged as merge_slow merges it. The
// output's count is raised and written only when
// the whole copy and every index entry succeeded: on any failure the output's
// games and index files are cut back to their sizes before the merge, so it
// stays the database it was.
// Returns 0 on success and for the output database itself ("ignoring ..."),
// -1 on failure (after its message: the source cannot be opened, its games file
// is shorter than its index says, a read or write failed). Everything is
// printed on sink.
int merge_fast(log_sink& sink, join_run* run, const char* name);

// Slow merge: reads games first..last of the run's options (clamped to its
// count) with game_read and appends every readable game that is not marked
// deleted as a new game of the output (re-encoded, new numbers, texts cut to 47
// bytes). Unreadable games are reported by the read and passed over. The
// output's count is written at the end and covers only completely written games.
// Returns 0 on success and for the output database itself, -1 when the source
// cannot be opened or a write to the output failed. Everything is printed on
// sink.
int merge_slow(log_sink& sink, join_run* run, const char* name);
