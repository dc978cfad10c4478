#include "rkbase/store/append.h"

#include "rkbase/runtime/file.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"

int db_append_begin(game_db* db, uint32_t* offset) {
  const uint32_t end = index_append_offset(db);
  if (end == index_no_offset || file_seek(db->games, static_cast<long>(end)) != 0) return -1;
  if (offset != nullptr) *offset = end;
  return 0;
}

int db_append_game(game_db* db, game_rec* g, append_count when) {
  g->number = db->count + 1;
  if (when == append_count::by_caller) {
    if (game_write(db, g) != 0) return -1;
    ++db->count;
    return 0;
  }
  const long start = file_tell(db->games);
  if (start < 0 || game_write(db, g) != 0) return -1;
  ++db->count;
  if (index_write_count(db) == 0) return 0;
  // Without its count the game is no part of the database: the count in memory
  // and the position go back, so that the next game replaces it.
  --db->count;
  file_seek(db->games, start);
  return -1;
}
