#include "rktext/parse_game.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/move_data.h"
#include "rkbase/walk/stored_text.h"
#include "rktext/annotation.h"
#include "rktext/import_game.h"
#include "rktext/import_tags.h"
#include "rktext/nag_table.h"
#include "rktext/pgn_importer.h"
#include "rktext/pgn_scan.h"

namespace {

constexpr int tag_fen = 332;
static_assert(pgn_tag_names[static_cast<std::size_t>(tag_fen - tok_tag_first)] == "FEN");

// Plies of the main line (and of a variation) allowed before the rest of the
// line is passed over, counted from the start position.
constexpr int main_line_ply_limit = 360;
constexpr int variation_ply_limit = 359;

// The state of one line being parsed, the main line or a variation, with what
// the run gives every line.
struct line_state {
  pgn_importer& im;  // the scanner read and the game built
  log_sink& log;     // where the messages go
  const text_options& options;
  import_progress& progress;
  int ply;              // ply of the next move on the line
  bool stripped;        // a variation that is not stored (-S)
  bool truncating;      // past the move limit or a null move: tokens are passed over up to
                        // the line's end
  int truncated_depth;  // variations opened inside the passed-over part
  int line_moves;       // moves of the line so far
  bool dropped;         // a variation cut at a null move before its first move: not stored
  position before;      // the position before the line's last move: a variation starts there
  int end;              // the token that ended the line; tok_end while it goes on
};

// Results of the token handlers besides a failure (-1 after its message, or
// a scanner stop).
constexpr int token_taken = 0;  // the line goes on
constexpr int line_over = 1;    // the token ended the line (line.end)

int parse_line(pgn_importer& im, log_sink& log, const text_options& options,
               import_progress& progress, int ply);

// Where the scanner stands, for a message.
pgn_place here(const pgn_importer& im) { return importer_place(im); }

int next_token(pgn_importer& im) {
  parse_carry& c = im.carry;
  if (!c.carried) return pgn_lex(im.scan);
  c.carried = false;
  std::memcpy(im.scan.token_text, c.text, static_cast<std::size_t>(c.length) + 1);
  im.scan.token_length = c.length;
  return c.code;
}

void carry(pgn_importer& im, int code) {
  parse_carry& c = im.carry;
  c.carried = true;
  c.code = code;
  c.length = im.scan.token_length;
  std::memcpy(c.text, im.scan.token_text, static_cast<std::size_t>(c.length) + 1);
}

bool is_result(int t) { return t >= tok_white_wins && t <= tok_draw; }

uint8_t result_of_token(int t) {
  switch (t) {
    case tok_white_wins:
      return result_white_wins;
    case tok_black_wins:
      return result_black_wins;
    case tok_draw:
      return result_draw;
    default:
      return result_other;
  }
}

// The digits at the start of text as a number; stops growing at a million,
// far beyond any move number or NAG.
int leading_digits(const char* text) {
  int n = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (n < 1000000) n = n * 10 + (*text - '0');
  return n;
}

void report_spurious(const pgn_importer& im, log_sink& log, int t) {
  // Control characters (a NUL arrives as tok_nul) would not show in the
  // message, or would garble the line; they are written as \xNN.
  const int c = t == tok_nul ? 0 : t;
  if (c < 32 || c == 127)
    import_msg(log, here(im), "spurious character '\\x%02X'", static_cast<unsigned>(c));
  else
    import_msg(log, here(im), "spurious character '%c'%s", c,
               im.scan.lenient_code == tok_null_move ? lenient_hint : "");
}

// Whether a token before the game's first tag line is passed over: every
// token but a tag line, and the tag lines left of a game that failed in its
// tag section.
bool passed_before_header(parse_carry& carry, int t) {
  if (!is_tag_token(t)) {
    carry.skip_tag_section = false;
    return true;
  }
  return carry.skip_tag_section;
}

// A token of a line past the move limit: only the line's end counts, a ")" of
// its own or a result. token_taken or line_over.
int pass_over(line_state& line, int t) {
  if (t == tok_variation_start) ++line.truncated_depth;
  if (t == tok_variation_end && line.truncated_depth > 0) {
    --line.truncated_depth;
    return token_taken;
  }
  if (t == tok_variation_end || is_result(t)) {
    line.end = t;
    return line_over;
  }
  return token_taken;
}

// A tag line: taken into the game while in its tag section or before its
// first move. token_taken, or -1 after the message.
int take_tag(line_state& line, int t) {
  pgn_importer& im = line.im;
  import_game& game = im.game;
  if (game.depth > 0) {
    import_msg(line.log, here(im), "header in middle of game!");
    carry(im, t);
    return -1;
  }
  // A start position given after moves were checked from another one
  // would make the stored moves meaningless.
  if (t == tag_fen && game.move_bytes > 0) {
    import_msg(line.log, here(im), "header in middle of game!");
    return -1;
  }
  if (parse_tag(game, t, im.scan.token_text, line.log, here(im), line.options.lenient) != 0) {
    if (!game.movetext_seen) im.carry.skip_tag_section = true;
    return -1;
  }
  if (t == tag_fen) line.ply = game.start_ply_from_fen = game.rec->start_ply;
  game.header_seen = true;
  return token_taken;
}

// A NAG: its symbol waits for the move. A NAG without one, or stored as
// another of the same symbol, is counted (not in a variation -S strips); one
// beyond the table is reported, by its meaning when it is in common use.
void take_nag(pgn_importer& im, log_sink& log, bool stripped) {
  import_game& game = im.game;
  const char* token_text = im.scan.token_text;
  const int n = leading_digits(token_text + 1);
  if (n < 1 || n >= nag_count) {
    if (const char* name = nag_extension_name(n))
      import_msg(log, here(im), "warning: NAG \"%s\" (%s) cannot be stored; dropping it",
                 token_text, name);
    else
      import_msg(log, here(im), "invalid NAG \"%s\"", token_text);
    if (n >= nag_count && !stripped) ++game.nags_dropped;
    return;
  }
  if (stripped) return;
  const nag_fate fate = nag_import_fate(n);
  if (fate == nag_fate::folded) ++game.nags_folded;
  if (fate == nag_fate::dropped) ++game.nags_dropped;
  const nag_entry& e = nag_table[static_cast<std::size_t>(n)];
  if (e.kind == symbol_move_eval) game.pending_move_eval = e.code;
  if (e.kind == symbol_position_eval) game.pending_position_eval = e.code;
}

// The message of a strict refusal of a SAN move: the hint when the token is
// the first square of a move in coordinate notation that is legal here.
const char* san_refusal_note(import_game& game, log_sink& log, const pgn_scanner& scan, int t,
                             int a) {
  if (t != san_token(shape_pawn_move) || scan.lenient_code != tok_coord_move) return "";
  return find_coord_move(game.pos, scan.lenient_text, a, game.list, log) >= 0 ? lenient_hint : "";
}

// The hint for a move number the strict reading refuses: lenient_hint when
// the lenient reading, which passes the number over, goes on after it: the
// next token is a result, or a move the side to move can play (in SAN or in
// coordinate notation); else "". The next token is read to see: a tag line
// is carried to begin the next game, any other token is dropped, as the
// failed game's remaining tokens are.
const char* number_refusal_note(line_state& line) {
  pgn_importer& im = line.im;
  const int t = next_token(im);
  if (is_tag_token(t)) carry(im, t);
  if (is_result(t)) return lenient_hint;
  if (!is_san_token(t)) return "";
  // Trying the move prints nothing: its messages and board go to a capture
  // that is dropped.
  log_capture dropped;
  log_sink silent = capture_sink(&dropped);
  move_entry chosen{};
  if (parse_move(im.game.pos, token_shape(t), im.scan.token_text, line.ply, &chosen, silent,
                 im.scan.file_name, im.scan.line_number) >= 0)
    return lenient_hint;
  return san_refusal_note(im.game, silent, im.scan, t, line.ply);
}

// Checks a move number token against the line's ply and starts passing over
// the rest of the line past the move limit (unless -E). Read leniently, a
// number that does not match is passed over: the line's ply decides. The limit
// is tested at the line's ply, which a matching number gives too.
// token_taken, or -1 after the message.
int take_move_number(line_state& line, int t) {
  import_game& game = line.im.game;
  const int n = leading_digits(line.im.scan.token_text);
  const bool lenient = line.options.lenient;
  const int ply = t == tok_white_number ? 2 * n - 1 : 2 * n;
  if ((n == 0 || ply != line.ply) && !lenient) {
    // The token after the number is read for the hint: the number's text
    // and place are taken first (as much of the text as a message holds).
    char number[512];
    std::size_t length = 0;
    for (const char* c = line.im.scan.token_text; *c != '\0' && length + 1 < sizeof number; ++c)
      number[length++] = *c;
    number[length] = '\0';
    const pgn_place at = here(line.im);
    const char* note = number_refusal_note(line);
    if (n == 0)
      import_msg(line.log, at, "invalid move number \"%s\"%s", number, note);
    else
      import_msg(line.log, at, "expected \"%s\" rather than \"%s\"%s",
                 move_number_text(line.ply).c_str(), number, note);
    return -1;
  }
  if (line.options.no_move_limit) return token_taken;
  const int limit = game.depth == 0 ? main_line_ply_limit : variation_ply_limit;
  if (line.ply - game.start_ply_from_fen > limit) {
    if (!line.options.quiet)
      import_msg(line.log, here(line.im), "warning: %s exceeds 180 moves; truncating",
                 game.depth == 0 ? "main-line" : "variation");
    line.truncating = true;
    if (!line.stripped) ++game.lines_cut;
  }
  return token_taken;
}

// Checks and plays a move at ply a (a SAN move, or with -L one in coordinate
// notation) and stores it. 0 or -1 after the message.
int take_move(pgn_importer& im, log_sink& log, int t, int a) {
  import_game& game = im.game;
  const pgn_scanner& scan = im.scan;
  const char* token_text = scan.token_text;
  move_entry chosen{};
  int k = -1;
  if (t == tok_coord_move) {
    k = parse_coord_move(game.pos, token_text, a, game.list, log, scan.file_name, scan.line_number);
    if (k >= 0) chosen = game.list.entries[static_cast<std::size_t>(k)];
  } else {
    const char* note = san_refusal_note(game, log, scan, t, a);
    k = parse_move(game.pos, token_shape(t), token_text, a, &chosen, log, scan.file_name,
                   scan.line_number, note);
  }
  if (k < 0) return -1;
  // List position 127 would be stored as 128, which reads as a variation end.
  if (k > md_max_list_position) {
    import_msg(log, here(im), "move \"%s%s\" cannot be stored: its list position %d is above %d",
               move_number_text(a).c_str(), token_text, k, md_max_list_position);
    return -1;
  }
  make_move(game.pos, chosen);
  if (store_move_byte(game, static_cast<uint8_t>(k + 1), log, here(im)) != 0) return -1;
  stored_move& m = game.anchor;
  m.byte_pos = game.move_bytes - 1;
  m.entry_pos = game.comment_bytes;
  m.ply = a;
  // Move tokens are at most 7 characters; the copy is cut to fit in any case.
  std::size_t n = 0;
  for (; n + 1 < sizeof m.text && token_text[n]; ++n) m.text[n] = token_text[n];
  m.text[n] = '\0';
  if (game.depth == 0) ++game.main_line_moves;
  return 0;
}

// A move of the line: played and stored, unless the line is a stripped
// variation, where it only counts. token_taken, or -1 after the message.
int take_san(line_state& line, int t) {
  flush_symbols(line.im.game, line.log, here(line.im));
  line.before = line.im.game.pos;
  ++line.line_moves;
  if (!line.stripped && take_move(line.im, line.log, t, line.ply) != 0) return -1;
  ++line.ply;
  return token_taken;
}

// A null move (read with -L only): the format has no code for it, so the line
// ends before it and the rest of the line is passed over like a line past the
// move limit. A variation that ends before its first move is not stored at
// all. In a stripped variation it only counts, as any move there.
// token_taken.
int take_null_move(line_state& line) {
  if (line.stripped) {
    ++line.line_moves;
    ++line.ply;
    return token_taken;
  }
  import_game& game = line.im.game;
  flush_symbols(game, line.log, here(line.im));
  if (!line.options.quiet)
    import_msg(line.log, here(line.im),
               "warning: null move \"%s%s\" cannot be stored; dropping the rest of the %s",
               move_number_text(line.ply).c_str(), line.im.scan.token_text,
               game.depth == 0 ? "main-line" : "variation");
  line.truncating = true;
  ++game.null_cuts;
  if (game.depth > 0 && line.line_moves == 0) {
    // Only the variation's start mark was stored for it.
    assert(game.move_bytes > 0 && game.moves[game.move_bytes - 1] == md_variation_start);
    --game.move_bytes;
    line.dropped = true;
  }
  return token_taken;
}

void take_comment(const line_state& line) {
  import_game& game = line.im.game;
  if (line.options.strip_comments) return;
  if (line.stripped) {
    drop_symbols(game);
    return;
  }
  // The text is converted in the importer's room for it: a buffer this
  // large on the stack would be taken at every level of nested variations.
  char* text = line.im.comment_text;
  stored_text_notes notes;
  stored_from_text(line.im.scan.token_text, text, sizeof line.im.comment_text, &notes);
  if (notes.transliterated > 0) ++game.texts_transliterated;
  if (game.anchor.byte_pos < 0)
    add_game_comment(game, text);
  else
    store_comment(game, text, line.log, here(line.im));
  // A comment cut by the scanner lost words beyond what the store holds.
  if (line.im.scan.token_cut) game.comment_cut = true;
}

// A "(": parses the variation from the position before the line's last move,
// then goes back to the position after it. token_taken, or the variation's
// failure.
int take_variation(line_state& line) {
  import_game& game = line.im.game;
  // Also inside a variation: one that opens before its line's first move
  // would have no move to replace.
  if (line.line_moves == 0) {
    import_msg(line.log, here(line.im), "no move for variation!");
    return -1;
  }
  if (game.depth >= import_max_depth) {
    import_msg(line.log, here(line.im), "variations nested too deep");
    return -1;
  }
  flush_symbols(game, line.log, here(line.im));
  const position after = game.pos;
  const stored_move anchor = game.anchor;
  game.pos = line.before;
  ++game.depth;
  const int r = parse_line(line.im, line.log, line.options, line.progress, line.ply - 1);
  --game.depth;
  if (r < 0) return r;
  game.pos = after;
  game.anchor = anchor;
  return token_taken;
}

// Any token of the movetext. token_taken, line_over, or a failure.
int take_movetext(line_state& line, int t) {
  import_game& game = line.im.game;
  game.movetext_seen = true;
  if (is_san_token(t) || t == tok_coord_move) return take_san(line, t);
  if (t == tok_null_move) return take_null_move(line);
  if (is_result(t)) {
    line.end = t;
    return line_over;
  }
  switch (t) {
    case tok_white_number:
    case tok_black_number:
      return take_move_number(line, t);
    case tok_comment:
      take_comment(line);
      return token_taken;
    case tok_check:
    case tok_mate:
      return token_taken;
    case tok_good:
    case tok_mistake:
    case tok_interesting:
    case tok_dubious:
    case tok_brilliant:
    case tok_blunder:
      if (!line.stripped) game.pending_move_eval = static_cast<uint8_t>(t - tok_good + 1);
      return token_taken;
    case tok_nag:
      take_nag(line.im, line.log, line.stripped);
      return token_taken;
    case tok_variation_start:
      return take_variation(line);
    case tok_variation_end:
      line.end = t;
      return line_over;
    case '{':
      import_msg(line.log, here(line.im), "broken comment (unmatched braces ?)");
      return -1;
    default:
      report_spurious(line.im, line.log, t);
      return -1;
  }
}

// The end of the main line: texts, counts, result and the game comment.
void finish_main_line(pgn_importer& im, log_sink& log, int end) {
  import_game& game = im.game;
  game_rec* g = game.rec;
  flush_symbols(game, log, here(im));
  if (!game.result_tag) g->header[hb_result] = result_of_token(end);
  // Lichess studies give the date as UTCDate only.
  if (g->year == 0) g->year = game.utc_year;
  finish_texts(game);
  int moves = game.main_line_moves;
  if (game.start_ply_from_fen != 0 && game.start_ply_from_fen % 2 == 0) ++moves;
  g->move_count = static_cast<uint16_t>((moves + 1) / 2);
  store_game_comment(game, log, here(im));
}

// The line has ended at line.end (tok_end: the end of the file). Finishes
// the main line, or closes the variation. parse_game's result.
int finish_line(const line_state& line) {
  pgn_importer& im = line.im;
  import_game& game = im.game;
  if (game.depth == 0) {
    finish_main_line(im, line.log, line.end);
    if (line.end == tok_end) {
      if (game.header_seen)
        import_msg(line.log, here(im), "end of file in the middle of a game; game not stored");
      return 1;
    }
    return 0;
  }
  if (line.end != tok_variation_end) {
    import_msg(line.log, here(im), "end of game in middle of variation");
    return -1;
  }
  if (line.options.strip_variations || line.dropped) {
    drop_symbols(game);
    return 0;
  }
  flush_symbols(game, line.log, here(im));
  return store_move_byte(game, md_variation_end, line.log, here(im)) != 0 ? -1 : 0;
}

// Parses one line from ply on: the main line at depth 0, else a variation.
int parse_line(pgn_importer& im, log_sink& log, const text_options& options,
               import_progress& progress, int ply) {
  import_game& game = im.game;
  const bool variation = game.depth > 0;
  if (variation && !options.strip_variations &&
      store_move_byte(game, md_variation_start, log, here(im)) != 0)
    return -1;
  line_state line{.im = im,
                  .log = log,
                  .options = options,
                  .progress = progress,
                  .ply = ply,
                  .stripped = variation && options.strip_variations,
                  .truncating = false,
                  .truncated_depth = 0,
                  .line_moves = 0,
                  .dropped = false,
                  .before = im.game.pos,
                  .end = tok_end};
  for (;;) {
    const int t = next_token(im);
    if (t == tok_end) break;
    if (is_scan_stop(t)) return t == tok_too_long ? parse_too_long : parse_read_error;
    if (!game.header_seen && passed_before_header(im.carry, t)) continue;
    int r;
    if (line.truncating) {
      r = pass_over(line, t);
    } else {
      show_progress(log, options, progress);
      r = is_tag_token(t) ? take_tag(line, t) : take_movetext(line, t);
    }
    if (r < 0) return r;
    if (r == line_over) break;
  }
  return finish_line(line);
}

}  // namespace

void parse_begin(parse_carry& carry) {
  carry.carried = false;
  carry.skip_tag_section = false;
}

bool parse_at_run_start(const parse_carry& carry) {
  return !carry.carried && !carry.skip_tag_section;
}

int parse_game(log_sink& log, pgn_importer& importer, const text_options& options,
               import_progress& progress) {
  return parse_line(importer, log, options, progress, 1);
}
