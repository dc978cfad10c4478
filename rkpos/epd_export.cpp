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

constexpr char id_prefix[] = "ID: ";

// One export run: its options, the game being exported (the Fritz reader
// ends its comment text in place) and the operations of its line.
struct epd_exporter {
  const pos_options* options;
  game_rec* game;
  epd_ops ops;
};

// Reads a Fritz analysis on the game's first move, whose SAN text is
// first_san. 1 when it was complete, -1 when its variation or time failed, 0
// when the comment is no analysis (the move is then taken as an ordinary one;
// an evaluation read stays). Messages go to log.
int try_fritz_analysis(epd_exporter& x, const char* first_san, log_sink& log) {
  const char* cursor = fritz_comment_text(x.game);
  if (cursor == nullptr) return 0;
  if (fritz_parse_eval(&cursor, x.ops) != 0 || fritz_parse_depth(&cursor) != 0) return 0;
  if (fritz_parse_pv(&cursor, x.game, first_san, x.ops, log) != 0 ||
      fritz_parse_time(&cursor, x.ops) != 0)
    return -1;
  return 1;
}

// The walk step of the export, for the move w has just made at ply (-1 and -2
// at a variation's start and end). Main-line moves only: the first move may
// start a Fritz analysis (unless options->ignore_fritz) when it is annotated;
// otherwise pm gets the first move and the pv every move. 0 to go on; 1 after
// a complete Fritz analysis, -1 after a failed one (the walk stops, what was
// gathered is written). Messages go to w's sink.
int export_move(epd_exporter& x, const walker& w, int ply) {
  if (ply < 0 || w.depth() > 0) return 0;
  const game_rec* g = x.game;
  const san_string san = san_text(w.pos(), ply % 2 != 0 ? 0 : 1, w.move(), w.effects(), w.log());
  if (!x.options->ignore_fritz && ply == g->start_ply && w.annotated()) {
    if (int r = try_fritz_analysis(x, san.c_str(), w.log())) return r;
  }
  if (ply == g->start_ply) epd_op_set(x.ops, op_pm, san.c_str());
  epd_pv_append(x.ops, san.c_str());
  return 0;
}

}  // namespace

int epd_export(log_sink& sink, const pos_options* options, game_db* db, std::FILE* out,
               uint32_t first, uint32_t last) {
  game_rec* g = game_new(*db->log);
  if (g == nullptr) return -1;
  epd_exporter x{options, g, {}};
  epd_ops& ops = x.ops;
  walker w(sink);
  // An empty database gives first = last = 0: there is no game 0 to read.
  for (uint32_t n = first; n >= 1 && n <= last && last <= db->count; ++n) {
    epd_ops_clear(ops);
    g->number = n;
    if (game_read(db, g) != 0) {
      // A failed read may leave blocks in the record; the next read needs it empty.
      game_clear(g);
    } else {
      epd_write_position(g, out);
      const int move = (g->start_ply + 1) / 2;
      if (move >= 2) epd_op_number(ops, op_fmvn, move);
      if (std::strncmp(g->players, id_prefix, sizeof id_prefix - 1) == 0)
        epd_op_set(
            ops, op_id,
            translate_cstring(g->players + sizeof id_prefix - 1, text_set_of(options->utf8 != 0))
                .c_str());
      w.walk(g, [&x](walker& at, int ply) { return export_move(x, at, ply); });

      const char* sm = epd_op_value(ops, op_sm);
      if (sm[0] != '\0' && std::strncmp(epd_op_value(ops, op_pm), sm, std::strlen(sm)) == 0)
        epd_op_set(ops, op_sm, "");
      epd_ops_write(ops, out);
      game_clear(g);
      if (!options->quiet) log_progress(sink, "game: %lu", static_cast<unsigned long>(n));
      std::fputc('\n', out);
    }
    if (n == last) break;  // last may be the largest number a game can have
  }
  game_free(g);
  return 0;
}
