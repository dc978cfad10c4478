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
void like_pieces(int mover, const move_entry& m, uint8_t value, bool* need_file, bool* need_rank) {
  uint64_t like = squares_reaching(mover, value, m.to) & ~(uint64_t{1} << m.to);
  if (like == 0) return;
  board& b = current_board;
  const int ep_after = ep_state;
  b[m.from] = value;
  b[m.to] = last_move_captured;
  ep_state = last_move_ep_before;
  for (; like != 0; like &= like - 1) {
    const int s = std::countr_zero(like);
    move_entry entries[piece_entries_max];
    const int n = gen_piece_moves(mover, s, entries);
    for (int j = 0; j < n; ++j) {
      if (entries[j].to != m.to) continue;
      if (count_entries_before(mover, s) + j >= move_list_capacity) continue;
      if (rank_of(s) == rank_of(m.from)) *need_file = true;
      if (file_of(s) == file_of(m.from)) *need_rank = true;
      if (!*need_file && !*need_rank) *need_file = true;
    }
  }
  b[m.from] = empty;
  b[m.to] = value;
  ep_state = ep_after;
}

}  // namespace

const char* san_text(int mover) {
  // Piece, file, rank, "x", destination, "=", promotion, check mark.
  thread_local char text[11];
  const int c = mover ? black_flag : 0;
  const move_entry m = last_move;
  int n = 0;
  text[0] = '\0';
  if (move_off_board(m)) return text;

  if (last_move_flags == move_castle_king) {
    std::memcpy(text, "O-O", 3);
    n = 3;
  } else if (last_move_flags == move_castle_queen) {
    std::memcpy(text, "O-O-O", 5);
    n = 5;
  } else {
    const int value = m.promotion ? c + pawn : current_board[m.to];
    const int type = value & 7;
    bool need_file = false;
    bool need_rank = false;
    if (type != pawn) like_pieces(mover, m, static_cast<uint8_t>(value), &need_file, &need_rank);
    const bool capture = (last_move_flags & move_capture) != 0;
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
  if (king_attack_count(mover)) text[n++] = no_legal_reply(mover) == 1 ? '#' : '+';
  text[n] = '\0';
  return text;
}
