#include "rkbase/chess/san_write.h"

#include <cstring>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/position.h"

static char file_letter(int sq) { return static_cast<char>('a' + file_of(sq)); }
static char rank_digit(int sq) { return static_cast<char>('1' + rank_of(sq)); }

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
    if (type != pawn) {
      // Every generated entry of a like piece to the same square counts, even
      // one that would leave its own king in check.
      for (int i = 0; i < move_list.count; ++i) {
        const move_entry& e = move_list.entries[i];
        if (i == last_move_index || e.to != m.to || current_board[e.from] != value) continue;
        if (rank_of(e.from) == rank_of(m.from)) need_file = true;
        if (file_of(e.from) == file_of(m.from)) need_rank = true;
        if (!need_file && !need_rank) need_file = true;
      }
    }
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
