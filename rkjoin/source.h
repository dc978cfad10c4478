// Opening a source database of the merge, never the output database itself.
#pragma once

struct game_db;
struct join_run;
struct log_sink;

// True when the database name (extension replaced by .cbf and .cbi, letter case
// resolved as db_open resolves it) names a games or index file that is one of
// output's two files: the same file on disk, whatever the spelling of its path
// (letter case, "./", a symbolic link, another directory spelling). No message
// but "memory exhausted" on sink.
bool is_output_database(log_sink& sink, const char* name, const game_db* output);

// Opens the source database name for a merge into run->output; it reports on
// sink, as the messages here.
// Returns the open source (release with db_close), or null with *result set:
//   0 after "ignoring %s; this is the output database!" when name is the output
//     database itself (spelt exactly as the output name, or naming its files);
//  -1 when the source cannot be opened (db_open's message).
game_db* open_source(log_sink& sink, const join_run* run, const char* name, int* result);
