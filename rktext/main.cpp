// rktext: exports games of a ChessBase database as PGN or "cb" text, and
// imports PGN files into a database.
#include "rkbase/runtime/log.h"
#include "rktext/driver.h"

int main(int argc, char* argv[]) {
  log_sink sink;
  const int status = rktext_main(sink, argc, argv);
  log_finish(sink);
  return status;
}
