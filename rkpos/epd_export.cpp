#include "rkpos/epd_export.h"

#include <cstdio>
#include <cstring>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/translate.h"
#include "rkbase/walk/walker.h"
#include "rkpos/epd_ops.h"
#include "rkpos/epd_position.h"
#include "rkpos/fritz.h"
#include "rkpos/settings.h"

namespace {

// The game being exported; the Fritz reader ends its comment text in place.
game_rec* export_game = nullptr;
// The options of the export in progress, for its walk callback.
const pos_options* export_options = nullptr;

constexpr char id_prefix[] = "ID: ";

// Reads a Fritz analysis on the game's first move. 1 when it was complete,
// -1 when its variation or time failed, 0 when the comment is no analysis
// (the move is then taken as an ordinary one; an evaluation read stays).
int try_fritz_analysis() {
  const char* cursor = fritz_comment_text(export_game);
  if (cursor == nullptr) return 0;
  if (fritz_parse_eval(&cursor) != 0 || fritz_parse_depth(&cursor) != 0) return 0;
  if (fritz_parse_pv(&cursor, export_game) != 0 || fritz_parse_time(&cursor) != 0) return -1;
  return 1;
}

}  // namespace

int epd_export_callback(int ply) {
  if (ply < 0 || walk_depth > 0) return 0;
  const game_rec* g = export_game;
  if (!export_options->ignore_fritz && ply == g->start_ply && last_move_annotated) {
    if (int r = try_fritz_analysis()) return r;
  }
  const char* san = san_text(ply % 2 != 0 ? 0 : 1);
  if (ply == g->start_ply) epd_op_set(op_pm, san);
  epd_pv_append(san);
  return 0;
}

int epd_export(const pos_options* options, game_db* db, std::FILE* out, uint32_t first,
               uint32_t last) {
  game_rec* g = game_new(*db->log);
  if (g == nullptr) return -1;
  export_game = g;
  export_options = options;
  // An empty database gives first = last = 0: there is no game 0 to read.
  for (uint32_t n = first; n >= 1 && n <= last && last <= db->count; ++n) {
    epd_ops_clear();
    g->number = n;
    if (game_read(db, g) != 0) {
      // A failed read may leave blocks in the record; the next read needs it empty.
      game_clear(g);
    } else {
      epd_write_position(g, out);
      const int move = (g->start_ply + 1) / 2;
      if (move >= 2) epd_op_number(op_fmvn, move);
      if (std::strncmp(g->players, id_prefix, sizeof id_prefix - 1) == 0)
        epd_op_set(op_id, translate_cstring(g->players + sizeof id_prefix - 1));
      walk_moves(g, epd_export_callback);

      const char* sm = epd_op_value(op_sm);
      if (sm[0] != '\0' && std::strncmp(epd_op_value(op_pm), sm, std::strlen(sm)) == 0)
        epd_op_set(op_sm, "");
      epd_ops_write(out);
      game_clear(g);
      if (!options->quiet) log_progress("game: %lu", static_cast<unsigned long>(n));
      std::fputc('\n', out);
    }
    if (n == last) break;  // last may be the largest number a game can have
  }
  export_game = nullptr;
  export_options = nullptr;
  game_free(g);
  return 0;
}
