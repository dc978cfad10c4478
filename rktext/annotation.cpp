#include "rktext/annotation.h"

#include <cassert>
#include <cstring>

#include "rkbase/chess/move_text.h"
#include "rkbase/store/layout.h"
#include "rkbase/store/move_data.h"
#include "rktext/comment_layout.h"
#include "rktext/import_game.h"

namespace {

constexpr int codes_count = 3;  // move evaluation, position evaluation, prefix

// The bytes of one entry as they are built: its codes, spare byte and text,
// and the closing 255 of a new entry.
struct entry_content {
  uint8_t bytes[comment_codes + comment_text_capacity + 1];
  int length;
};

// Symbols alone are stored short: the move evaluation code, then the position
// evaluation code only when it or the prefix code is set, then the prefix
// code only when it is set. With a text all three codes and the spare byte
// come first.
void encode_entry(const uint8_t codes[codes_count], const comment_layout& text,
                  entry_content* out) {
  out->length = 0;
  if (text.length > 0) {
    for (int k = 0; k < codes_count; ++k) out->bytes[out->length++] = codes[k];
    out->bytes[out->length++] = 0;
    std::memcpy(out->bytes + out->length, text.text, static_cast<std::size_t>(text.length));
    out->length += text.length;
    return;
  }
  if (codes[0] == 0 && codes[1] == 0 && codes[2] == 0) return;
  out->bytes[out->length++] = codes[0];
  if (codes[1] != 0 || codes[2] != 0) out->bytes[out->length++] = codes[1];
  if (codes[2] != 0) out->bytes[out->length++] = codes[2];
}

void report_full(import_game& game, log_sink& log, const pgn_place& at) {
  import_msg(log, at, "comment buffer full!");
  game.comment_overflow = true;
}

// Replaces the bytes [from, to) of the comment data by n bytes. -1 (nothing
// changed) when the result would not fit.
int replace_comment_bytes(import_game& game, int from, int to, const uint8_t* p, int n) {
  const int grow = n - (to - from);
  if (game.comment_bytes + grow > import_comment_capacity) return -1;
  std::memmove(game.comments + to + grow, game.comments + to,
               static_cast<std::size_t>(game.comment_bytes - to));
  std::memcpy(game.comments + from, p, static_cast<std::size_t>(n));
  game.comment_bytes += grow;
  return 0;
}

// Adds codes (those the entry has none of yet) and the words of text (may be
// null) to the anchor's entry, creating it when the anchor has none.
int annotate_anchor(import_game& game, const uint8_t codes[codes_count], const char* text,
                    log_sink& log, const pgn_place& at) {
  if (game.comment_overflow) return -1;
  const stored_move& a = game.anchor;
  assert(a.byte_pos >= 0 && a.byte_pos < game.move_bytes);
  uint8_t& move_byte = game.moves[a.byte_pos];
  const bool has_entry = (move_byte & md_annotated) != 0;
  if (!has_entry && (move_byte & md_move_mask) - 1 == md_max_list_position) {
    import_msg(log, at,
               "annotation of \"%s%s\" dropped: a move at list position %d cannot carry one",
               move_number_text(a.ply).c_str(), a.text, md_max_list_position);
    return -1;
  }

  uint8_t merged[codes_count] = {codes[0], codes[1], codes[2]};
  comment_layout words;
  layout_begin(&words);
  const int from = a.entry_pos;
  int to = from;
  if (has_entry) {
    while (to < game.comment_bytes && game.comments[to] != comment_mark) ++to;
    assert(to < game.comment_bytes);
    const int n = to - from;
    for (int k = 0; k < codes_count && k < n; ++k)
      if (game.comments[from + k] != 0) merged[k] = game.comments[from + k];
    if (n > static_cast<int>(comment_codes))
      layout_add(&words, game.comments + from + comment_codes,
                 static_cast<std::size_t>(n) - comment_codes);
  }
  if (text != nullptr) layout_add(&words, text);

  entry_content content;
  encode_entry(merged, words, &content);
  if (content.length == 0) return has_entry ? 0 : -1;
  // A new entry brings its own closing 255; the 255 before it closes the
  // entry of the move before (or is the data's first byte).
  if (!has_entry) content.bytes[content.length++] = comment_mark;
  if (replace_comment_bytes(game, from, to, content.bytes, content.length) != 0) {
    report_full(game, log, at);
    return -1;
  }
  if (words.cut) game.comment_cut = true;
  move_byte |= md_annotated;
  return 0;
}

uint8_t* pending_codes(const import_game& game, uint8_t out[codes_count]) {
  out[0] = game.pending_move_eval;
  out[1] = game.pending_position_eval;
  out[2] = game.pending_prefix;
  return out;
}

}  // namespace

void drop_symbols(import_game& game) {
  game.pending_move_eval = game.pending_position_eval = game.pending_prefix = 0;
}

void flush_symbols(import_game& game, log_sink& log, const pgn_place& at) {
  uint8_t codes[codes_count];
  pending_codes(game, codes);
  if ((codes[0] | codes[1] | codes[2]) == 0 || game.comment_overflow) return;
  drop_symbols(game);
  if (game.anchor.byte_pos < 0) return;
  annotate_anchor(game, codes, nullptr, log, at);
}

int store_comment(import_game& game, const char* text, log_sink& log, const pgn_place& at) {
  uint8_t codes[codes_count];
  pending_codes(game, codes);
  drop_symbols(game);
  return annotate_anchor(game, codes, text, log, at);
}

void add_game_comment(import_game& game, const char* text) {
  if (!game.game_comment_given) layout_begin(&game.game_comment);
  game.game_comment_given = true;
  layout_add(&game.game_comment, text);
}

int store_game_comment(import_game& game, log_sink& log, const pgn_place& at) {
  const comment_layout& game_comment = game.game_comment;
  const bool given = game.game_comment_given && game_comment.length > 0;
  game.game_comment_given = false;
  if (!given) return 0;
  if (game.comment_overflow) return -1;
  const uint8_t none[codes_count] = {0, 0, 0};
  entry_content content;
  encode_entry(none, game_comment, &content);
  content.bytes[content.length++] = comment_mark;
  if (replace_comment_bytes(game, game.comment_bytes, game.comment_bytes, content.bytes,
                            content.length) != 0) {
    report_full(game, log, at);
    return -1;
  }
  if (game_comment.cut) game.comment_cut = true;
  return 0;
}

void clear_game_comment(import_game& game) { game.game_comment_given = false; }
