#include "rkorder/game_offsets.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/index.h"

void read_game_offsets(game_db* db, uint32_t first, uint32_t n, uint32_t* offsets) {
  const int was_quiet = log_quiet;
  log_quiet = 1;
  index_read_offsets(db, first, n, offsets);
  log_quiet = was_quiet;
}
