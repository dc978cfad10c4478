/*
 * Pulls the evaluation, search depth, principal variation and analysis time out of an engine
 * comment on a game's first move and turns them into EPD operations. fritz_comment_text finds the
 * first comment entry's text in g->comments and ends it with a NUL. The four parsers then share
 * one cursor over that text, in the order the words appear. Each parser reads its word and
 * advances the cursor, or nulls the cursor and returns -1. fritz_parse_pv replays the variation on
 * a position of its own, checking each move against the move generator before writing its SAN.
 */
#include "rkpos/fritz.h"

#include <cstdint>
#include <cstring>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/number.h"
#include "rkbase/runtime/strings.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkpos/epd_ops.h"

namespace {

// The caller sees both the -1 and the nulled cursor.
int fail(const char** cursor) {
  *cursor = nullptr;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

// Promotion piece of the fifth character of a coordinate word: a letter or
// the figurine byte of the stored character set; 0 when it names none. A king
// is no promotion piece, so its letter and figurine fail like any other.
int promotion_piece(unsigned char c) {
  // Only upper-case letters match, so e7e8q returns 0 and fails the variation.
  switch (c) {
    case 'Q':
    case 178:
      return queen;
    case 'R':
    case 181:
      return rook;
    case 'B':
    case 180:
      return bishop;
    case 'N':
    case 179:
      return knight;
    default:
      return 0;
  }
}

// Reads one to two digits at *p into *value and moves *p past them.
bool two_digits(const char** p, unsigned* value) {
  if (!is_digit(**p)) return false;
  *value = 0;
  // Stops after two digits even when more follow. The next separator check then fails, so
  // "(100:00:00)" is rejected.
  for (int i = 0; i < 2 && is_digit(**p); ++i, ++*p) *value = *value * 10 + (**p - '0');
  return true;
}

bool digits(const char** p) {
  if (!is_digit(**p)) return false;
  while (is_digit(**p)) ++*p;
  return true;
}

}  // namespace

char* fritz_comment_text(game_rec* g) {
  uint8_t* c = g->comments;
  const std::size_t n = g->comments_len;
  // The text begins after the entry's first byte and its comment_codes code bytes; if n is no
  // larger than that offset, there is no room for any text.
  const std::size_t text = 1 + comment_codes;
  if (c == nullptr || n <= text) return nullptr;
  for (std::size_t i = 1; i <= text; ++i)
    if (c[i] == comment_mark) return nullptr;  // the entry ends early: no text
  // c[text] was already checked above, so the search starts one byte later. The first mark found
  // is overwritten with a NUL, which changes g->comments.
  for (std::size_t i = text + 1; i < n; ++i) {
    if (c[i] == comment_mark) {
      c[i] = '\0';
      return reinterpret_cast<char*>(c + text);
    }
  }
  return nullptr;  // the text runs off the end of the data unterminated
}

int fritz_parse_eval(const char** cursor, epd_ops& ops) {
  const char* p = *cursor;
  while (*p && is_white(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }

  if (*p == '#') {
    ++p;
    // "#" followed directly by a space means mate in 1. Any number must be ended by a space, so
    // "#3" at the very end of the text fails.
    uint32_t n = 1;
    if (*p != ' ') {
      const parsed_number number = parse_number(p);
      n = static_cast<uint32_t>(number.value);
      if (number.error_at == nullptr || *number.error_at != ' ') return fail(cursor);
      p = number.error_at;
    }
    if (negative) {
      // For -#3, 2 * 3 - 32767 is computed in unsigned arithmetic and read back as int16, giving
      // -32761. For #3, ce is 32768 - 6 = 32762, and #1 gives 32766.
      epd_op_number(ops, op_ce, static_cast<int16_t>(static_cast<uint16_t>(2 * n - 32767u)));
    } else {
      epd_op_number(ops, op_dm, static_cast<int32_t>(n));
      epd_op_number(ops, op_ce, static_cast<int16_t>(static_cast<uint16_t>(32768u - 2 * n)));
    }
    *cursor = p;
    return 0;
  }

  // The first character after the sign must be a digit, so ".5" fails.
  if (!is_digit(*p)) return fail(cursor);
  uint16_t value = 0;
  // Dots anywhere are dropped and the digits are joined: 0.32 gives 32, and 9.00 gives 900.
  for (; *p != ' ' && *p != '\0'; ++p) {
    if (*p == '.') continue;
    if (!is_digit(*p)) return fail(cursor);
    value = static_cast<uint16_t>(value * 10 + (*p - '0'));
  }
  // Negated in uint16 and read back as int16, so 50 becomes -50.
  if (negative) value = static_cast<uint16_t>(-value);
  epd_op_number(ops, op_ce, static_cast<int16_t>(value));
  *cursor = p;
  return 0;
}

int fritz_parse_depth(const char** cursor) {
  int len = 0;
  const char* w = next_word(*cursor, &len);
  if (w == nullptr) return fail(cursor);
  const char* p = w;
  // Only the start of the word is checked; a trailing "):" is accepted and skipped along with the
  // word.
  if (*p++ != '(' || !digits(&p) || *p++ != '/' || !digits(&p)) return fail(cursor);
  *cursor = w + len;
  return 0;
}

int fritz_parse_pv(const char** cursor, const game_rec* g, const char* first_san, epd_ops& ops,
                   log_sink& log) {
  // sm is set before any move is read, so it stays when the variation later fails.
  epd_op_set(ops, op_sm, first_san);

  // The moves are played on a copy built from start_board and ep_file, so g itself is not changed.
  position p{g->start_board, g->ep_file};
  move_list_t list;
  int ply = g->start_ply;
  for (;;) {
    int len = 0;
    const char* w = next_word(*cursor, &len);
    if (w == nullptr) return 0;
    const bool coordinate =
        (len == 4 || len == 5) && is_file(w[0]) && is_rank(w[1]) && is_file(w[2]) && is_rank(w[3]);
    if (!coordinate) {
      *cursor = w;
      return 0;
    }
    int promotion = 0;
    if (len == 5) {
      promotion = promotion_piece(static_cast<unsigned char>(w[4]));
      if (promotion == 0) return fail(cursor);
    }
    const int from = square_of(w[0] - 'a', w[1] - '1');
    const int to = square_of(w[2] - 'a', w[3] - '1');
    // An odd ply means White (mover 0), which matches start_ply 1 for White and 2 for Black; ply
    // grows by one with each move played.
    const int mover = ply % 2 != 0 ? 0 : 1;

    const int count = gen_moves(p, mover, list, log);
    int index = -1;
    // The move is matched on its squares alone and the first entry is taken. On a promotion, the
    // piece is then replaced with the word's piece below.
    for (int i = 0; i < count; ++i) {
      const move_entry& e = list.entries[static_cast<std::size_t>(i)];
      if (e.from == from && e.to == to) {
        index = i;
        break;
      }
    }
    // On an illegal move, pm and pv keep the moves already added before the failure.
    if (index < 0 ||
        move_leaves_check(p, mover, list.entries[static_cast<std::size_t>(index)]) != 0) {
      log_msg(log, "game %lu: illegal move \"%s\" in Fritz comment",
              static_cast<unsigned long>(g->number), coord_text(from, to, promotion).c_str());
      return fail(cursor);
    }

    move_entry m = list.entries[static_cast<std::size_t>(index)];
    // Only a promotion entry takes the word's piece; without one it is a queen.
    if (m.promotion != 0 && promotion != 0) m.promotion = static_cast<uint8_t>(promotion);
    const move_effects fx = make_move(p, m);
    const san_string san = san_text(p, mover, m, fx, log);
    if (ply == g->start_ply) epd_op_set(ops, op_pm, san.c_str());
    epd_pv_append(ops, san.c_str());
    ++ply;
    *cursor = w + len;
  }
}

int fritz_parse_time(const char** cursor, epd_ops& ops) {
  int len = 0;
  const char* w = next_word(*cursor, &len);
  if (w == nullptr) return fail(cursor);
  const char* p = w;
  unsigned h = 0, m = 0, s = 0;
  if (*p++ != '(' || !two_digits(&p, &h) || *p++ != ':' || !two_digits(&p, &m) || *p++ != ':' ||
      !two_digits(&p, &s) || *p != ')')
    return fail(cursor);
  // 00:01:23 gives (0 * 60 + 1) * 60 + 23 = 83 seconds.
  epd_op_number(ops, op_acs, (static_cast<uint32_t>(h) * 60 + m) * 60 + s);
  *cursor = w + len;
  return 0;
}
