// rktext: exports games of a ChessBase database as PGN or "cb" text, and
// imports PGN files into a database.
#include "rktext/driver.h"

int main(int argc, char* argv[]) { return rktext_main(argc, argv); }
