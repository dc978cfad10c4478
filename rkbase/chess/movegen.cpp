#include "rkbase/chess/movegen.h"

#include <bit>
#include <utility>

#include "rkbase/chess/position.h"
#include "rkbase/chess/rays.h"
#include "rkbase/chess/side_pieces.h"
#include "rkbase/runtime/log.h"

thread_local move_list_t move_list{};
thread_local int attack_square = attack_off;
thread_local int attack_count = 0;

namespace {

using step = board_step;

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

// How far each ray runs, looked up instead of testing file and rank at every
// step: the walker generates the list before every move it replays.
constexpr auto king_room = make_ray_room(king_steps, false);
constexpr auto queen_room = make_ray_room(queen_steps, true);
constexpr auto rook_room = make_ray_room(rook_steps, true);
constexpr auto bishop_room = make_ray_room(bishop_steps, true);
constexpr auto knight_room = make_ray_room(knight_steps, false);
static_assert(queen_room[square_of(0, 0)][2] == 7 && queen_room[square_of(0, 0)][0] == 0);
static_assert(knight_room[square_of(1, 0)][0] == 0 && knight_room[square_of(1, 0)][3] == 1);

// Attack mode is decided once per generation: Attack selects which add_move
// the generation is made with.
template <bool Attack>
inline void add_move(int from, int to, int promotion) {
  if constexpr (Attack) {
    if (to == attack_square) ++attack_count;
    return;
  } else {
    if (move_list.count >= move_list_capacity) {
      log_msg("movelist overflow!");
      return;
    }
    move_list.entries[move_list.count++] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                                            static_cast<uint8_t>(promotion)};
  }
}

// A piece of the other side, or the marker, for the side with colour value c.
inline bool enemy(uint8_t v, int c) { return (v ^ c) > 8; }

// Moves along one ray: onto each empty square, and onto the first occupied one
// when an enemy stands there. room says how far the ray stays on the board.
template <bool Attack>
inline void gen_ray(int from, int c, int delta, int room) {
  int sq = from;
  for (; room > 0; --room) {
    sq += delta;
    const uint8_t v = current_board[sq];
    if (v == empty) {
      add_move<Attack>(from, sq, 0);
    } else {
      if (enemy(v, c)) add_move<Attack>(from, sq, 0);
      return;
    }
  }
}

// One step of a piece that does not slide (room 0 or 1): onto an empty square
// or an enemy.
template <bool Attack>
inline void gen_step(int from, int c, int delta, int room) {
  if (room == 0) return;
  const uint8_t v = current_board[from + delta];
  if (v == empty || enemy(v, c)) add_move<Attack>(from, from + delta, 0);
}

// The directions one after the other, unrolled, so that each step is a constant.
template <bool Attack, bool Slide, size_t n, size_t... k>
inline void gen_directions(int from, int c, const step (&steps)[n], const ray_room& room,
                           std::index_sequence<k...>) {
  if constexpr (Slide)
    (gen_ray<Attack>(from, c, offset(steps[k]), room[from][k]), ...);
  else
    (gen_step<Attack>(from, c, offset(steps[k]), room[from][k]), ...);
}

template <bool Attack, bool Slide, size_t n>
inline void gen_steps(int from, int c, const step (&steps)[n], const ray_room& room) {
  gen_directions<Attack, Slide>(from, c, steps, room, std::make_index_sequence<n>{});
}

// The board alone decides: no castling rights, no test for attacked squares.
template <bool Attack>
void gen_castling(int sq, int c) {
  const board& b = current_board;
  if (b[sq + 24] == c + rook && b[sq + 8] == empty && b[sq + 16] == empty)
    add_move<Attack>(sq, sq + 16, 0);
  if (b[sq - 32] == c + rook && b[sq - 24] == empty && b[sq - 16] == empty && b[sq - 8] == empty)
    add_move<Attack>(sq, sq - 16, 0);
}

template <bool Attack>
inline void add_pawn_move(int from, int to, int last_rank, int edge) {
  if (edge == 0 && rank_of(to) == last_rank) {
    for (uint8_t p : promotion_order) add_move<Attack>(from, to, p);
  } else {
    add_move<Attack>(from, to + edge, 0);
  }
}

template <bool Attack>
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
    if (rank == start_rank && b[s + 2 * d] == empty) add_move<Attack>(s, s + 2 * d, 0);
    add_pawn_move<Attack>(s, ahead, last_rank, edge);
  }
  if (file != 0 && on_board(ahead - 8) && enemy(b[ahead - 8], c))
    add_pawn_move<Attack>(s, ahead - 8, last_rank, edge);
  if (file != 7 && on_board(ahead + 8) && enemy(b[ahead + 8], c))
    add_pawn_move<Attack>(s, ahead + 8, last_rank, edge);

  // The destination is not examined. k = 0 is tested even while ep_state is 0,
  // which gives an a-file pawn an entry off the board (ahead - 8 < 0); it keeps
  // its place in the list.
  if (rank == ep_rank) {
    const int k = file - ep_state;
    if (k == 0) add_move<Attack>(s, static_cast<uint8_t>(ahead - 8), 0);
    if (k == -2) add_move<Attack>(s, static_cast<uint8_t>(ahead + 8), 0);
  }
}

template <bool Attack>
void gen_piece(int s, int c) {
  switch ((current_board[s] & 15) ^ c) {
    case king:
      gen_steps<Attack, false>(s, c, king_steps, king_room);
      if (s == (c ? square_of(4, 7) : square_of(4, 0))) gen_castling<Attack>(s, c);
      break;
    case queen:
      gen_steps<Attack, true>(s, c, queen_steps, queen_room);
      break;
    case rook:
      gen_steps<Attack, true>(s, c, rook_steps, rook_room);
      break;
    case bishop:
      gen_steps<Attack, true>(s, c, bishop_steps, bishop_room);
      break;
    case knight:
      gen_steps<Attack, false>(s, c, knight_steps, knight_room);
      break;
    case pawn:
      gen_pawn<Attack>(s, c);
      break;
    default:
      break;
  }
}

// The side's pieces square by square in order: most squares are empty or
// hold the other side's pieces, which list nothing.
template <bool Attack>
void gen_all(int c) {
  for (uint64_t pieces = side_pieces(current_board, c); pieces != 0; pieces &= pieces - 1)
    gen_piece<Attack>(std::countr_zero(pieces), c);
}

}  // namespace

int gen_moves(int side) {
  const int c = side ? black_flag : 0;
  move_list.count = 0;
  if (attack_square != attack_off)
    gen_all<true>(c);
  else
    gen_all<false>(c);
  return move_list.count;
}
