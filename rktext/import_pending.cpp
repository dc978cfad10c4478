// Stand-in for the PGN import until it is built: the -i mode says so and
// fails, rather than report an import that did not happen.
#include "rkbase/runtime/log.h"
#include "rktext/import.h"

int import_games() {
  log_msg("import is not available in this build of rktext");
  return 1;
}
