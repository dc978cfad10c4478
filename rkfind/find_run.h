// One run of the finder: the games of a range tested against the criteria and
// the selected ones listed, counted or copied.
#pragma once

struct find_options;
struct log_sink;

// Examines the games of database name (opened read-only) within the options'
// range: each game is read (its header and texts only, unless -P, -M, -D or -o
// need it whole), tested against every criterion, and when selected (or, with
// -x, when not) listed in the listing line format, counted (-n), or appended
// to the output database (-o, created when missing; refused before anything
// is written when it is the database searched). Unless quiet, ends with
// "%u of %u games selected" (the games of the range). A game that cannot be
// read is reported by the read and not selected; the run goes on.
// Returns the exit status: 0; 1 when the database or the output cannot be
// opened, the output is the source, memory is short or a write to the output
// failed; 2 when every game was examined but some could not be read.
int find_run(log_sink& sink, const find_options* options, const char* name);
