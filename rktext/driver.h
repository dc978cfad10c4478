// rktext's entry: command line, opening and closing the database and the text
// file, and the exit status.
#pragma once

struct log_sink;

// Runs one conversion as "rktext -e|-i [options] ascii-file database" and
// returns the exit status: 1 for a usage error (the usage text is printed), a
// bad -f, -c, -C, -v, -V or -r argument, a missing or doubled mode, or a
// database or text file that cannot be opened or created; otherwise the result
// of export_games or import_games. argv's database operand has its extension
// cut off in place. Every run starts from the default text_options and
// leaves nothing open. The run's messages go to sink (the code not yet given
// a sink is routed there for the run's length); an export to standard output
// sends them to standard error (log_to_stderr), which sink keeps afterwards.
// The caller ends an open progress line (log_finish) when it is done.
int rktext_main(log_sink& sink, int argc, char* argv[]);
