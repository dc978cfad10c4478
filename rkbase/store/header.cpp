#include "rkbase/store/header.h"

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"

int header_read(game_db* db, game_rec* g) {
  if (index_seek_game(db, g) != 0) return -1;
  if (file_read_exact(db->games, g->header, header_size) != 0) return -1;
  header_unscramble(g->header);
  if (!header_checksum_ok(g->header)) {
    log_msg("game %lu: checksum error", static_cast<unsigned long>(g->number));
    return -2;
  }
  return 0;
}

int header_write(game_db* db, const game_rec* g) {
  uint8_t h[header_size];
  for (std::size_t i = 0; i < header_size; ++i) h[i] = g->header[i];
  header_scramble(h);
  return file_write(db->games, h, header_size) == static_cast<long>(header_size) ? 0 : -1;
}
