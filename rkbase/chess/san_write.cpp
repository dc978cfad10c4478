#include "rkbase/chess/san_write.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

namespace {

char file_letter(int sq) { return static_cast<char>('a' + file_of(sq)); }
char rank_digit(int sq) { return static_cast<char>('1' + rank_of(sq)); }

// Which of the file and rank of m.from the text needs, from the entries that
// other pieces of the same value list to m.to on the position before the
// move, legal or not, in list order, among the first 128 entries of the list
// (those the list holds). Found from the destination's side: only the
// pieces of that value are generated, on the position rebuilt from the one
// after the move (for a plain piece move only from and to changed: from held
// the piece, to what make_move found there), and only when one of them
// reaches m.to is its place in the list counted. The moved piece's own square
// is left out: after the move it is empty.
void like_pieces(const position& after, int mover, const move_entry& m, const move_effects& fx,
                 uint8_t value, bool* need_file, bool* need_rank) {
  uint64_t like = squares_reaching(after.squares, mover, value, m.to) & ~(uint64_t{1} << m.to);
  if (like == 0) return;
  position before = after;
  before.squares[m.from] = value;
  before.squares[m.to] = fx.captured;
  before.ep = fx.ep_before;
  for (; like != 0; like &= like - 1) {
    const int s = std::countr_zero(like);
    move_entry entries[piece_entries_max];
    const int n = gen_piece_moves(before, mover, s, entries);
    for (int j = 0; j < n; ++j) {
      if (entries[j].to != m.to) continue;
      if (count_entries_before(before, mover, s) + j >= move_list_capacity) continue;
      if (rank_of(s) == rank_of(m.from)) *need_file = true;
      if (file_of(s) == file_of(m.from)) *need_rank = true;
      if (!*need_file && !*need_rank) *need_file = true;
    }
  }
}

}  // namespace

san_string san_text(const position& after, int mover, const move_entry& m,
                    const move_effects& fx, log_sink& log) {
  // Piece, file, rank, "x", destination, "=", promotion, check mark.
  san_string result;
  char* text = result.chars.data();
  const int c = mover ? black_flag : 0;
  const int flags = fx.flags;
  int n = 0;
  text[0] = '\0';
  if (move_off_board(m)) return result;

  if (flags == move_castle_king) {
    std::memcpy(text, "O-O", 3);
    n = 3;
  } else if (flags == move_castle_queen) {
    std::memcpy(text, "O-O-O", 5);
    n = 5;
  } else {
    const int value = m.promotion ? c + pawn : after.squares[m.to];
    const int type = value & 7;
    bool need_file = false;
    bool need_rank = false;
    if (type != pawn)
      like_pieces(after, mover, m, fx, static_cast<uint8_t>(value), &need_file, &need_rank);
    const bool capture = (flags & move_capture) != 0;
    if (type == pawn) {
      if (capture) text[n++] = file_letter(m.from);
    } else {
      text[n++] = piece_letters[type];
    }
    if (need_file) text[n++] = file_letter(m.from);
    if (need_rank) text[n++] = rank_digit(m.from);
    if (capture) text[n++] = 'x';
    text[n++] = file_letter(m.to);
    text[n++] = rank_digit(m.to);
    if (m.promotion) {
      text[n++] = '=';
      text[n++] = piece_letters[m.promotion & 7];
    }
  }
  if (king_attack_count(after, mover)) text[n++] = no_legal_reply(after, mover, log) == 1 ? '#' : '+';
  text[n] = '\0';
  return result;
}
