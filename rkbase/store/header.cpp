/*
 * Reads and writes a game's 14 header bytes in the games file, converting between the scrambled
 * stored form and the descrambled form kept in g->header. Both readers position the games file and
 * then share read_here; header_write scrambles a local copy at the current position, so the caller
 * positions the file first.
 */
#include "rkbase/store/header.h"

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"

namespace {

// header_read at the games file's place.
int read_here(game_db* db, game_rec* g) {
  if (file_read_exact(db->games, g->header, header_size) != 0) return -1;
  header_unscramble(g->header);
  if (!header_checksum_ok(g->header)) {
    log_msg(*db->log, "game %lu: checksum error", static_cast<unsigned long>(g->number));
    return -2;
  }
  return 0;
}

}  // namespace

int header_read(game_db* db, game_rec* g) {
  if (index_seek_game(db, g) != 0) return -1;
  return read_here(db, g);
}

int header_read_at(game_db* db, game_rec* g, uint32_t offset) {
  // index_no_offset cannot be seeked to, so the entry is read again through header_read, which
  // reports why it fails.
  if (offset == index_no_offset) return header_read(db, g);
  if (file_seek(db->games, static_cast<long>(offset)) != 0) return -1;
  return read_here(db, g);
}

int header_write(game_db* db, const game_rec* g) {
  uint8_t h[header_size];
  for (std::size_t i = 0; i < header_size; ++i) h[i] = g->header[i];
  header_scramble(h);
  return file_write(db->games, h, header_size) == static_cast<long>(header_size) ? 0 : -1;
}
