#include "rktext/export.h"

#include <cstdio>
#include <cstring>

#include "rkbase/cli/program.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/game_comment.h"
#include "rkbase/walk/symbols.h"
#include "rkbase/walk/walker.h"
#include "rktext/export_header.h"
#include "rktext/export_moves.h"
#include "rktext/export_threads.h"
#include "rktext/text_out.h"
#include "rktext/text_run.h"

namespace {

// The comment on the game as a whole stands before its first move. It is
// written even for a game without moves, whose comment data can hold nothing
// else.
void write_game_comment(movetext_state& m, const game_rec* g) {
  if (g->comments_len == 0 || g->comments == nullptr || m.options->strip_comments) return;
  const int entry = game_comment_entry(g);
  if (entry < 0) return;
  const movetext_state saved = m;
  const int text = read_annotation(m, entry);
  const bool has_text = m.has_text;
  // The entry's symbols belong to no move.
  m = saved;
  if (has_text) write_comment_text(m, text, true);
}

void write_result(movetext_state& m, const game_rec* g) {
  const int code = g->header[hb_result];
  const bool cb = m.options->format == format_cb;
  const char* result = cb ? result_text(code) : pgn_result_text(code);
  text_line& out = m.line;
  if (static_cast<int>(std::strlen(result)) + out.column + 1 < wrap_column)
    out_char(out, ' ');
  else
    break_line(out);
  std::fprintf(out.file, "%s\n\n", result);
}

}  // namespace

void export_game(text_exporter& exporter, game_rec* g, std::FILE* out) {
  const text_options& o = exporter.options;
  write_game_header(exporter.walk.log(), g, o.format, text_set_of(o.utf8), out);
  // The state of this game's movetext: made here, read by the walk's visitor.
  movetext_state m;
  movetext_begin(m, g, o, out);
  write_game_comment(m, g);
  exporter.walk.walk(g, [&m](walker& w, int event) { return export_move(m, w, event); });
  write_result(m, g);
}

int export_games(log_sink& sink, const text_options& o, const text_run& run) {
  if (o.threads > 1 && o.first_game != 0 && o.first_game < o.last_game)
    return export_games_threaded(sink, o, run);
  game_rec* g = game_new(sink);
  if (g == nullptr) return 1;
  // The walker reports a defect in a game's move data where the program's
  // messages go.
  text_exporter exporter(o, sink);
  progress_state progress;
  const uint32_t first = o.first_game;
  const uint32_t last = o.last_game;
  if (first != 0 && first <= last) {
    const uint32_t total = last - first + 1;
    for (uint32_t n = first;; ++n) {
      g->number = n;
      if (game_read(run.db, g) == 0) export_game(exporter, g, run.text);
      // Progress counts every visited game, so that a run ends at 100 even
      // when its last game could not be read.
      if (!o.quiet) progress_show(sink, &progress, percent_of(n - first + 1, total));
      game_clear(g);
      if (n == last) break;
    }
  }
  game_free(g);
  return 0;
}
