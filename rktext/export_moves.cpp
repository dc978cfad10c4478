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

thread_local movetext_state movetext;

namespace {

constexpr int event_variation_start = -1;
constexpr int event_variation_end = -2;

// Position of the first 255 at or after p, or the data's length.
int text_end(int p) {
  const game_rec* g = movetext.game;
  while (p < g->comments_len && g->comments[p] != comment_mark) ++p;
  return p;
}

// The translation of n stored bytes, in pieces small enough that the
// translation buffer can never cut a long comment short.
std::string translate_all(const uint8_t* data, int n) {
  constexpr int longest_byte_text = 11;  // "<spc.adv.> "
  constexpr int piece = static_cast<int>(translate_buffer_size - 1) / longest_byte_text;
  std::string text;
  for (int done = 0; done < n; done += piece)
    text += translate_text(data + done, static_cast<std::size_t>(std::min(piece, n - done)));
  return text;
}

bool stands_on_entry(int p) {
  const game_rec* g = movetext.game;
  return p >= 0 && p < g->comments_len && g->comments[p] == comment_mark;
}

void write_symbols() {
  // Most moves carry no symbol, and a code of 0 writes nothing in any format.
  if (movetext.move_eval == 0 && movetext.position_eval == 0 && movetext.prefix == 0) return;
  text_line& out = movetext.line;
  if (movetext.options->format == format_cb) {
    if (movetext.move_eval != 0) out_text(out, move_eval_text(movetext.move_eval));
    if (movetext.position_eval != 0) out_text(out, position_eval_text(movetext.position_eval));
  } else if (movetext.options->no_nags) {
    if (movetext.move_eval >= 1 && movetext.move_eval <= 6)
      out_text(out, move_eval_text(movetext.move_eval));
  } else {
    const int nags[] = {nag_of_symbol(symbol_move_eval, movetext.move_eval),
                        nag_of_symbol(symbol_position_eval, movetext.position_eval),
                        nag_of_symbol(symbol_prefix, movetext.prefix)};
    for (int nag : nags) {
      if (nag == 0) continue;
      char text[8];
      std::snprintf(text, sizeof text, " $%d", nag);
      out_text(out, text);
    }
  }
}

void write_move(int ply) {
  text_line& out = movetext.line;
  if (out.column != 0 && movetext.last_event != event_variation_start) out_char(out, ' ');
  if (ply % 2 != 0 || movetext.need_number) {
    const auto number_text = move_number_text(ply);
    const char* number = number_text.c_str();
    if (static_cast<int>(std::strlen(number)) + out.column >= wrap_column) break_line(out);
    out_text(out, number);
  }
}

}  // namespace

void movetext_begin(const game_rec* g, const text_options& options, std::FILE* out) {
  movetext = movetext_state{};
  movetext.options = &options;
  movetext.line.file = out;
  movetext.game = g;
  movetext.cursor = g->comments_len != 0 && g->comments != nullptr ? 0 : -1;
  // Anything but a variation start: a game comment before the first move is
  // followed by a blank.
  movetext.last_event = 0;
  movetext.need_number = true;
}

int read_annotation(int p) {
  entry_symbols codes;
  p = read_comment_codes(movetext.game, p, &codes, &movetext.has_text);
  movetext.move_eval = codes.move_eval;
  movetext.position_eval = codes.position_eval;
  movetext.prefix = codes.prefix;
  return p;
}

int write_comment_text(int p, bool first) {
  const game_rec* g = movetext.game;
  const int end = text_end(p);
  std::string text = translate_all(g->comments + p, end - p);
  const int comment_start = movetext.options->comment_start;
  const int comment_end = movetext.options->comment_end;
  // The delimiters must never appear inside a comment.
  for (char& c : text) {
    const int u = static_cast<unsigned char>(c);
    if ((comment_start != 0 && u == comment_start) || (comment_end != 0 && u == comment_end))
      c = '*';
  }
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return end;

  text_line& out = movetext.line;
  if (!first) out_char(out, ' ');
  if (comment_start != 0) out_char(out, comment_start);
  bool first_word = true;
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

int export_move(int event) {
  movetext.move_eval = movetext.position_eval = movetext.prefix = 0;
  movetext.has_text = false;
  const text_options& o = *movetext.options;
  text_line& out = movetext.line;
  const bool skip = o.strip_variations && walk_depth > 0;

  if (event == event_variation_start) {
    if (!o.strip_variations) {
      if (out.column != 0) out_char(out, ' ');
      if (o.variation_start != 0) out_char(out, o.variation_start);
      movetext.need_number = true;
    }
  } else if (event == event_variation_end) {
    if (!o.strip_variations) {
      if (o.variation_end != 0) out_char(out, o.variation_end);
      movetext.need_number = true;
    }
  } else {
    if (!skip) write_move(event);
    if (last_move_annotated && stands_on_entry(movetext.cursor))
      movetext.cursor = read_annotation(movetext.cursor);
    if (!skip) {
      const char* san = san_text(event % 2 != 0 ? 0 : 1);
      if (static_cast<int>(std::strlen(san)) + out.column >= wrap_column) break_line(out);
      if (o.format == format_cb && movetext.prefix != 0)
        out_text(out, prefix_symbol_text(movetext.prefix));
      out_text(out, san);
      if (out.column > wrap_column) break_line(out);
      write_symbols();
    }
    const bool write_text = movetext.has_text && !o.strip_comments && !skip;
    if (write_text)
      movetext.cursor = write_comment_text(movetext.cursor, false);
    else if (movetext.has_text)
      // A text that is not written is still passed over, so that the cursor
      // stands on the next entry (also with -s).
      movetext.cursor = text_end(movetext.cursor);
    // Inside a stripped variation nothing is written, so the next move's
    // number is decided by what was written last.
    if (!skip) movetext.need_number = write_text;
  }
  movetext.last_event = event;
  return 0;
}
