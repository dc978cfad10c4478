/*
 * Finds the real move count of a game whose one-byte header count is saturated: settle_move_count
 * reads the move data if it is missing and passes the game to main_line_move_count, which counts
 * the main-line plies.
 */
#include "rkbase/walk/move_count.h"

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"

int main_line_move_count(const game_rec* g) {
  const uint8_t* data = g->moves;
  int remaining = g->moves == nullptr ? 0 : g->moves_len;
  int plies = 0;
  while (next_main_line_move(&data, &remaining) >= 0) ++plies;
  if ((g->header[hb_flags] & hf_start) != 0 && g->start_ply % 2 == 0) ++plies;
  // For example, 7 plies give (7 + 1) / 2 = 4 moves, and a set-up game with an even start_ply adds
  // one ply, so 8 plies give 4.
  return (plies + 1) / 2;
}

void settle_move_count(game_db* db, game_rec* g) {
  if (g->move_count < move_count_saturated) return;
  if (g->moves == nullptr && g->moves_len != 0) {
    log_silence silence(*db->log);
    if (game_read_body(db, g) != 0) return;
  }
  const int real = main_line_move_count(g);
  if (real > move_count_saturated) g->move_count = static_cast<uint16_t>(real);
}
