#include "rktext/import_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/annotation.h"
#include "rktext/pgn_scan.h"

import_game game;

void import_msg(const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  log_msg("%s(%u): %s", pgn_file_name ? pgn_file_name : "", static_cast<unsigned>(line_number),
          text);
}

void release_game_values() {
  for (char*& value : game.saved) {
    std::free(value);
    value = nullptr;
  }
  clear_game_comment();
}

void reset_game() {
  release_game_values();
  game_rec* g = game.rec;
  std::memset(g, 0, sizeof *g);
  g->moves = game.moves;
  g->comments = game.comments;
  g->start_ply = 1;
  set_initial_position(g->start_board);
  game.move_bytes = 0;
  game.comments[0] = comment_mark;
  game.comment_bytes = 1;
  game.comment_overflow = false;
  game.pending_move_eval = game.pending_position_eval = game.pending_prefix = 0;
  game.header_seen = false;
  game.movetext_seen = false;
  game.result_tag = false;
  game.depth = 0;
  game.main_line_moves = 0;
  game.start_ply_from_fen = 0;
  game.anchor = stored_move{-1, 0, 0, {}};
  game.comment_cut = false;
  game.texts_cut = 0;
  game.lines_cut = 0;
  game.null_cuts = 0;
  set_initial_position(current_board);
  ep_state = 0;
}

int store_move_byte(uint8_t b) {
  if (game.move_bytes >= import_move_capacity) {
    import_msg("move buffer full!");
    return -1;
  }
  game.moves[game.move_bytes++] = b;
  return 0;
}
