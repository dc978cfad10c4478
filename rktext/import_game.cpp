/*
 * Holds the state of one PGN game while it is imported. game_buffers_new allocates the record and
 * the move and comment buffers. reset_game clears everything before each game and points the
 * record at those buffers. store_move_byte appends move data, and finish_record sets the stored
 * lengths before the record is written. game_buffers_free releases it all. show_progress and
 * outcome_of report each parsed game to the run, and import_msg prefixes messages with the file
 * and line.
 */
#include "rktext/import_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/annotation.h"
#include "rktext/options.h"
#include "rktext/pgn_scan.h"

void show_progress(log_sink& log, const text_options& o, import_progress& progress) {
  // A deferred reader only notes that the mark was reached; next_mark stays where it is until the
  // printing thread shows it.
  if (progress.deferred) {
    progress.reached = true;
    return;
  }
  // With step 5, lines print at ordinals 5, 10, 15 and so on; each printed line moves the mark by
  // exactly one step.
  if (o.quiet || progress.ordinal < progress.next_mark) return;
  log_progress(log, "game: %u", static_cast<unsigned>(progress.ordinal));
  progress.next_mark += progress_step;
}

parse_outcome outcome_of(const import_game& game, int result) {
  return parse_outcome{.result = result,
                       .header_seen = game.header_seen,
                       .comment_cut = game.comment_cut,
                       .texts_cut = game.texts_cut,
                       .lines_cut = game.lines_cut,
                       .null_cuts = game.null_cuts,
                       .nags_folded = game.nags_folded,
                       .nags_dropped = game.nags_dropped,
                       .texts_transliterated = game.texts_transliterated};
}

void import_msg(log_sink& log, const pgn_place& at, const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  // Text longer than 511 characters is truncated.
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  log_msg(log, "%s(%u): %s", at.file_name ? at.file_name : "", static_cast<unsigned>(at.line),
          text);
}

void release_game_values(import_game& game) {
  for (char*& value : game.saved) {
    std::free(value);
    value = nullptr;
  }
  game.saved_transliterated = 0;
  clear_game_comment(game);
}

int game_buffers_new(log_sink& sink, import_game& game) {
  game.rec = game_new(sink);
  // Each allocation runs only if the one before succeeded, so the single null check on comments
  // catches any of the three failures.
  if (game.rec) game.moves = static_cast<uint8_t*>(xalloc(sink, import_move_capacity));
  if (game.moves) game.comments = static_cast<uint8_t*>(xalloc(sink, import_comment_capacity));
  if (game.comments == nullptr) {
    game_buffers_free(game);
    return -1;
  }
  return 0;
}

void game_buffers_free(import_game& game) {
  release_game_values(game);
  if (game.rec) {
    // The buffers are the import's own, not the record's.
    game.rec->moves = nullptr;
    game.rec->comments = nullptr;
  }
  game_free(game.rec);
  std::free(game.moves);
  std::free(game.comments);
  game.rec = nullptr;
  game.moves = nullptr;
  game.comments = nullptr;
}

void finish_record(import_game& game) {
  game_rec* g = game.rec;
  g->moves_len = static_cast<uint16_t>(game.move_bytes);
  // A count of 1 is only the leading mark and is stored as 0; a count of 40 is stored as 40.
  g->comments_len = static_cast<uint16_t>(game.comment_bytes > 1 ? game.comment_bytes : 0);
}

void reset_game(import_game& game) {
  release_game_values(game);
  game_rec* g = game.rec;
  std::memset(g, 0, sizeof *g);
  // The memset above wiped the buffer pointers, so they are restored here.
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
  game.utc_year = 0;
  game.anchor = stored_move{-1, 0, 0, {}};
  game.comment_cut = false;
  game.texts_cut = 0;
  game.lines_cut = 0;
  game.null_cuts = 0;
  game.nags_folded = 0;
  game.nags_dropped = 0;
  game.texts_transliterated = 0;
  game.pos = initial_position;
}

int store_move_byte(import_game& game, uint8_t b, log_sink& log, const pgn_place& at) {
  // At 1024 bytes the append is refused and nothing is written.
  if (game.move_bytes >= import_move_capacity) {
    import_msg(log, at, "move buffer full!");
    return -1;
  }
  game.moves[game.move_bytes++] = b;
  return 0;
}
