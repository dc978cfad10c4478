#include "rkbase/chess/movegen.h"

#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"

move_list_t move_list{};
int attack_square = attack_off;
int attack_count = 0;

namespace {

struct step {
  int8_t file_step;
  int8_t rank_step;
};

constexpr int offset(step d) { return d.file_step * 8 + d.rank_step; }

// Directions in the order they are scanned; this order is part of the stored
// format. Square-index offsets in the comments.
constexpr step king_steps[] = {
    {-1, -1} /* -9 */, {-1, 0} /* -8 */,  {-1, +1} /* -7 */, {0, -1} /* -1 */,
    {0, +1} /* +1 */,  {+1, -1} /* +7 */, {+1, 0} /* +8 */,  {+1, +1} /* +9 */,
};
constexpr step queen_steps[] = {
    {-1, -1} /* -9 */, {+1, -1} /* +7 */, {+1, +1} /* +9 */, {-1, +1} /* -7 */,
    {-1, 0} /* -8 */,  {0, -1} /* -1 */,  {+1, 0} /* +8 */,  {0, +1} /* +1 */,
};
constexpr step rook_steps[] = {
    {-1, 0} /* -8 */,
    {0, -1} /* -1 */,
    {+1, 0} /* +8 */,
    {0, +1} /* +1 */,
};
constexpr step bishop_steps[] = {
    {-1, -1} /* -9 */,
    {+1, -1} /* +7 */,
    {+1, +1} /* +9 */,
    {-1, +1} /* -7 */,
};
constexpr step knight_steps[] = {
    {-2, -1} /* -17 */, {-2, +1} /* -15 */, {+2, -1} /* +15 */, {+2, +1} /* +17 */,
    {-1, -2} /* -10 */, {-1, +2} /* -6 */,  {+1, -2} /* +6 */,  {+1, +2} /* +10 */,
};
static_assert(offset(king_steps[0]) == -9 && offset(king_steps[7]) == 9);
static_assert(offset(queen_steps[1]) == 7 && offset(queen_steps[7]) == 1);
static_assert(offset(knight_steps[0]) == -17 && offset(knight_steps[5]) == -6);

// Promotion types in the order their entries are listed: queen, rook, bishop, knight.
constexpr uint8_t promotion_order[] = {queen, rook, bishop, knight};

// The squares a pawn on its own last rank names lie in the next or previous
// file (index + 1 from a8 is b1). Its entries are listed as the rules give
// them, but with this added to the destination so that they lie off the board
// and are never played or counted as attacks.
constexpr int past_edge = 64;

inline void add_move(int from, int to, int promotion) {
  if (attack_square != attack_off) {
    if (to == attack_square) ++attack_count;
    return;
  }
  if (move_list.count >= move_list_capacity) {
    log_msg("movelist overflow!");
    return;
  }
  move_list.entries[move_list.count++] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                                          static_cast<uint8_t>(promotion)};
}

// A piece of the other side, or the marker, for the side with colour value c.
inline bool enemy(uint8_t v, int c) { return (v ^ c) > 8; }

inline void gen_ray(int from, int c, step d, bool slide) {
  int file = file_of(from);
  int rank = rank_of(from);
  for (;;) {
    file += d.file_step;
    rank += d.rank_step;
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return;
    const int sq = square_of(file, rank);
    const uint8_t v = current_board[sq];
    if (v == empty) {
      add_move(from, sq, 0);
      if (!slide) return;
    } else {
      if (enemy(v, c)) add_move(from, sq, 0);
      return;
    }
  }
}

template <size_t n>
inline void gen_steps(int from, int c, const step (&steps)[n], bool slide) {
  for (const step& d : steps) gen_ray(from, c, d, slide);
}

// The board alone decides: no castling rights, no test for attacked squares.
void gen_castling(int sq, int c) {
  const board& b = current_board;
  if (b[sq + 24] == c + rook && b[sq + 8] == empty && b[sq + 16] == empty) add_move(sq, sq + 16, 0);
  if (b[sq - 32] == c + rook && b[sq - 24] == empty && b[sq - 16] == empty && b[sq - 8] == empty)
    add_move(sq, sq - 16, 0);
}

inline void add_pawn_move(int from, int to, int last_rank, int edge) {
  if (edge == 0 && rank_of(to) == last_rank) {
    for (uint8_t p : promotion_order) add_move(from, to, p);
  } else {
    add_move(from, to + edge, 0);
  }
}

void gen_pawn(int s, int c) {
  const board& b = current_board;
  const int d = c ? -1 : 1;
  const int start_rank = c ? 6 : 1;
  const int last_rank = c ? 0 : 7;
  const int ep_rank = c ? 3 : 4;
  const int file = file_of(s);
  const int rank = rank_of(s);
  const int edge = rank == last_rank ? past_edge : 0;
  const int ahead = s + d;

  if (on_board(ahead) && b[ahead] == empty) {
    if (rank == start_rank && b[s + 2 * d] == empty) add_move(s, s + 2 * d, 0);
    add_pawn_move(s, ahead, last_rank, edge);
  }
  if (file != 0 && on_board(ahead - 8) && enemy(b[ahead - 8], c))
    add_pawn_move(s, ahead - 8, last_rank, edge);
  if (file != 7 && on_board(ahead + 8) && enemy(b[ahead + 8], c))
    add_pawn_move(s, ahead + 8, last_rank, edge);

  // The destination is not examined. k = 0 is tested even while ep_state is 0,
  // which gives an a-file pawn an entry off the board (ahead - 8 < 0); it keeps
  // its place in the list.
  if (rank == ep_rank) {
    const int k = file - ep_state;
    if (k == 0) add_move(s, static_cast<uint8_t>(ahead - 8), 0);
    if (k == -2) add_move(s, static_cast<uint8_t>(ahead + 8), 0);
  }
}

}  // namespace

int gen_moves(int side) {
  const int c = side ? black_flag : 0;
  move_list.count = 0;
  for (int s = 0; s < 64; ++s) {
    const int type = (current_board[s] & 15) ^ c;
    switch (type) {
      case king:
        gen_steps(s, c, king_steps, false);
        if (s == (c ? square_of(4, 7) : square_of(4, 0))) gen_castling(s, c);
        break;
      case queen:
        gen_steps(s, c, queen_steps, true);
        break;
      case rook:
        gen_steps(s, c, rook_steps, true);
        break;
      case bishop:
        gen_steps(s, c, bishop_steps, true);
        break;
      case knight:
        gen_steps(s, c, knight_steps, false);
        break;
      case pawn:
        gen_pawn(s, c);
        break;
      default:
        break;
    }
  }
  return move_list.count;
}
