/*
 * Reads a run of index offsets while a log_silence on db's log is in scope.
 */
#include "rkorder/game_offsets.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"

void read_game_offsets(game_db* db, uint32_t first, uint32_t n, uint32_t* offsets) {
  log_silence silence(*db->log);
  index_read_offsets(db, first, n, offsets);
}
