/*
 * Writes a game's movetext as the walker's visitor. movetext_begin resets a movetext_state, and
 * export_move then runs once per walk event. For each move it writes the number, the SAN move, its
 * symbols and its comment text. In the game's comment data each annotated move has an entry that
 * starts with 255, holds codes and may be followed by a text running to the next 255. The cursor
 * takes these entries in walk order, so it has to pass every annotated move's entry even when
 * nothing is written.
 */
#include "rktext/export_moves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rkbase/chess/move_text.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/game_comment.h"
#include "rkbase/walk/symbols.h"
#include "rkbase/walk/translate.h"
#include "rkbase/walk/walker.h"
#include "rktext/nag_table.h"
#include "rktext/text_out.h"

namespace {

// Events below zero are variation brackets; any other event value is the ply of a move.
constexpr int event_variation_start = -1;
constexpr int event_variation_end = -2;

// Position of the first 255 at or after p, or the data's length.
int text_end(const movetext_state& m, int p) {
  const game_rec* g = m.game;
  while (p < g->comments_len && g->comments[p] != comment_mark) ++p;
  return p;
}

// The translation of n stored bytes, in pieces small enough that the
// translation buffer can never cut a long comment short.
std::string translate_all(const uint8_t* data, int n, text_set set) {
  // Each piece holds at most (translate_buffer_size - 1) / 11 bytes, so even if every byte becomes
  // the longest text, a piece's translation still fits the buffer.
  constexpr int longest_byte_text = 11;  // "<spc.adv.> "
  constexpr int piece = static_cast<int>(translate_buffer_size - 1) / longest_byte_text;
  std::string text;
  for (int done = 0; done < n; done += piece)
    text += translate_text(data + done, static_cast<std::size_t>(std::min(piece, n - done)), set)
                .view();
  return text;
}

// A cursor of -1, or one at or past the end of the data, gives false, so no entry is read for the
// move.
bool stands_on_entry(const movetext_state& m, int p) {
  const game_rec* g = m.game;
  return p >= 0 && p < g->comments_len && g->comments[p] == comment_mark;
}

void write_symbols(movetext_state& m) {
  // Most moves carry no symbol, and a code of 0 writes nothing in any format.
  if (m.move_eval == 0 && m.position_eval == 0 && m.prefix == 0) return;
  text_line& out = m.line;
  if (m.options->format == format_cb) {
    if (m.move_eval != 0) out_text(out, move_eval_text(m.move_eval));
    if (m.position_eval != 0) out_text(out, position_eval_text(m.position_eval));
  } else if (m.options->no_nags) {
    if (m.move_eval >= 1 && m.move_eval <= 6) out_text(out, move_eval_text(m.move_eval));
  } else {
    const int nags[] = {nag_of_symbol(symbol_move_eval, m.move_eval),
                        nag_of_symbol(symbol_position_eval, m.position_eval),
                        nag_of_symbol(symbol_prefix, m.prefix)};
    // The order is move evaluation, position evaluation, then prefix. A code with no NAG maps to 0
    // and is skipped; for example, move evaluation 7 writes nothing in PGN.
    for (int nag : nags) {
      if (nag == 0) continue;
      char text[8];
      std::snprintf(text, sizeof text, " $%d", nag);
      out_text(out, text);
    }
  }
}

void write_move(movetext_state& m, int ply) {
  text_line& out = m.line;
  // No blank is written right after an opening bracket, so the output reads "(3... g6".
  if (out.column != 0 && m.last_event != event_variation_start) out_char(out, ' ');
  // Odd plies always get a number. An even ply gets one only after a comment or a bracket: ply 6
  // after "{a good move}" gives "3... dxe4".
  if (ply % 2 != 0 || m.need_number) {
    const auto number_text = move_number_text(ply);
    const char* number = number_text.c_str();
    if (static_cast<int>(std::strlen(number)) + out.column >= wrap_column) break_line(out);
    out_text(out, number);
  }
}

}  // namespace

void movetext_begin(movetext_state& m, const game_rec* g, const text_options& options,
                    std::FILE* out) {
  m = movetext_state{};
  m.options = &options;
  m.line.file = out;
  m.game = g;
  // With -1, stands_on_entry is false for every move.
  m.cursor = g->comments_len != 0 && g->comments != nullptr ? 0 : -1;
  // Anything but a variation start: a game comment before the first move is
  // followed by a blank.
  m.last_event = 0;
  m.need_number = true;
}

int read_annotation(movetext_state& m, int p) {
  entry_symbols codes;
  p = read_comment_codes(m.game, p, &codes, &m.has_text);
  m.move_eval = codes.move_eval;
  m.position_eval = codes.position_eval;
  m.prefix = codes.prefix;
  return p;
}

int write_comment_text(movetext_state& m, int p, bool first) {
  const game_rec* g = m.game;
  const int end = text_end(m, p);
  std::string text = translate_all(g->comments + p, end - p, text_set_of(m.options->utf8));
  const int comment_start = m.options->comment_start;
  const int comment_end = m.options->comment_end;
  // The delimiters must never appear inside a comment.
  for (char& c : text) {
    const int u = static_cast<unsigned char>(c);
    if ((comment_start != 0 && u == comment_start) || (comment_end != 0 && u == comment_end))
      c = '*';
  }
  // An empty or blank text still returns end, so the cursor moves past it.
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return end;

  text_line& out = m.line;
  if (!first) out_char(out, ' ');
  if (comment_start != 0) out_char(out, comment_start);
  bool first_word = true;
  // Runs of blanks collapse to one. The blank before a word is not counted: after "1. e4 {ab"
  // (column 9) a 62-letter word fits, 9 + 62 < 72, but a 63-letter word starts a new line.
  while (at != std::string::npos) {
    std::size_t stop = text.find(' ', at);
    if (stop == std::string::npos) stop = text.size();
    const std::string word = text.substr(at, stop - at);
    if (out.column + static_cast<int>(word.size()) >= wrap_column) {
      break_line(out);
      first_word = true;
    }
    if (!first_word) out_char(out, ' ');
    out_text(out, word.c_str());
    first_word = false;
    at = text.find_first_not_of(' ', stop);
  }
  if (comment_end != 0) out_char(out, comment_end);
  return end;
}

int export_move(movetext_state& m, const walker& w, int event) {
  // Cleared for every event, so a move without an entry writes no symbols from the previous one.
  m.move_eval = m.position_eval = m.prefix = 0;
  m.has_text = false;
  const text_options& o = *m.options;
  text_line& out = m.line;
  const bool skip = o.strip_variations && w.depth() > 0;

  if (event == event_variation_start) {
    if (!o.strip_variations) {
      if (out.column != 0) out_char(out, ' ');
      if (o.variation_start != 0) out_char(out, o.variation_start);
      // The first move inside the variation gets its number, even when it is Black's.
      m.need_number = true;
    }
  } else if (event == event_variation_end) {
    if (!o.strip_variations) {
      if (o.variation_end != 0) out_char(out, o.variation_end);
      m.need_number = true;
    }
  } else {
    if (!skip) write_move(m, event);
    // The entry is read even inside a stripped variation, which keeps the cursor in step with the
    // walk.
    if (w.annotated() && stands_on_entry(m, m.cursor)) m.cursor = read_annotation(m, m.cursor);
    if (!skip) {
      const san_string san_value =
          san_text(w.pos(), event % 2 != 0 ? 0 : 1, w.move(), w.effects(), w.log());
      const char* san = san_value.c_str();
      // The "cb" prefix symbol is not counted here, so the check after writing breaks the line
      // once the move passes 72; in the test, "RR e4" ends at 73.
      if (static_cast<int>(std::strlen(san)) + out.column >= wrap_column) break_line(out);
      if (o.format == format_cb && m.prefix != 0) out_text(out, prefix_symbol_text(m.prefix));
      out_text(out, san);
      if (out.column > wrap_column) break_line(out);
      write_symbols(m);
    }
    const bool write_text = m.has_text && !o.strip_comments && !skip;
    if (write_text)
      m.cursor = write_comment_text(m, m.cursor, false);
    else if (m.has_text)
      // A text that is not written is still passed over, so that the cursor
      // stands on the next entry (also with -s).
      m.cursor = text_end(m, m.cursor);
    // Inside a stripped variation nothing is written, so the next move's
    // number is decided by what was written last.
    if (!skip) m.need_number = write_text;
  }
  // write_move reads this to leave out the blank after a variation start.
  m.last_event = event;
  return 0;
}
