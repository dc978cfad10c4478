// rktext's entry: command line, opening and closing the database and the text
// file, and the exit status.
#pragma once

// Runs one conversion as "rktext -e|-i [options] ascii-file database" and
// returns the exit status: 1 for a usage error (the usage text is printed), a
// bad -f, -c, -C, -v, -V or -r argument, a missing or doubled mode, or a
// database or text file that cannot be opened or created; otherwise the result
// of export_games or import_games. argv's database operand has its extension
// cut off in place. Every run starts from the default text_options and
// leaves nothing open.
int rktext_main(int argc, char* argv[]);
