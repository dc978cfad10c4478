#include "rkbase/chess/king_guard.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/rays.h"
#include "rkbase/chess/side_pieces.h"

namespace {

// The move is imagined rather than played on a copy of the board: only its
// from and to squares change, so the attacks king_attack_count would count
// after it are found on the board as it stands, with from read as empty and
// to as the mover's. The pieces are read as the generator reads them.

constexpr board_step knight_jumps[] = {{-2, -1}, {-2, +1}, {+2, -1}, {+2, +1},
                                       {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}};
constexpr board_step king_steps[] = {{-1, -1}, {-1, 0},  {-1, +1}, {0, -1},
                                     {0, +1},  {+1, -1}, {+1, 0},  {+1, +1}};
constexpr board_step straight_lines[] = {{-1, 0}, {0, -1}, {+1, 0}, {0, +1}};
constexpr board_step diagonal_lines[] = {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}};

constexpr ray_masks straight_masks = make_ray_masks(straight_lines);
constexpr ray_masks diagonal_masks = make_ray_masks(diagonal_lines);

// The squares from which a pawn captures onto t, as steps out of t: a White
// pawn from one rank below, a Black one from one rank above, one file aside.
constexpr board_step white_pawn_captures[] = {{+1, -1}, {-1, -1}};
constexpr board_step black_pawn_captures[] = {{+1, +1}, {-1, +1}};

// How far those steps reach from t. The generator's other rules hold by
// themselves: a pawn one rank behind t is not on its own last rank (whose
// entries lead off the board), and a capture onto t towards the h-file comes
// from a pawn that is not on the h-file, and so on.
constexpr ray_room white_pawn_room = make_ray_room(white_pawn_captures, false);
constexpr ray_room black_pawn_room = make_ray_room(black_pawn_captures, false);
constexpr ray_room knight_room = make_ray_room(knight_jumps, false);
constexpr ray_room king_room = make_ray_room(king_steps, false);
static_assert(white_pawn_room[square_of(3, 4)][0] == 1 && white_pawn_room[square_of(3, 0)][0] == 0);
static_assert(black_pawn_room[square_of(0, 3)][0] == 1 && black_pawn_room[square_of(0, 3)][1] == 0);

constexpr uint64_t bit(int sq) { return uint64_t{1} << sq; }

// The piece type the generator reads from value v for the side with colour
// value c (the other side's pieces give no type 1..6).
constexpr int type_for(uint8_t v, int c) { return (v & 15) ^ c; }

// Whether a step out of t in one of the directions reaches a piece of type
// `type` for colour value c, the squares of `others` being the occupied ones.
// Every direction is looked at, the answers or-ed rather than branched on:
// which squares hold pieces is not predictable.
template <std::size_t n>
inline int step_hit(const board_step (&steps)[n], const ray_room& room, int t, uint64_t others,
                    int c, int type) {
  int hit = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int sq = (t + offset(steps[k])) & 63;
    const int inside = room[static_cast<std::size_t>(t)][k] != 0 ? 1 : 0;
    hit |= inside & static_cast<int>((others >> sq) & 1) &
           static_cast<int>(type_for(current_board[static_cast<std::size_t>(sq)], c) == type);
  }
  return hit;
}

// Whether a piece of colour value c of type `type` or a queen stands first on
// one of the lines out of t, the squares `occupied` blocking; the mover's
// piece on `to` is no such piece.
template <std::size_t n>
inline int line_hit(const ray_masks& masks, const board_step (&lines)[n], int t, uint64_t occupied,
                    int to, int c, int type) {
  int hit = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const uint64_t x = masks[static_cast<std::size_t>(t)][k] & occupied;
    const int first = first_on_ray(x, offset(lines[k]) > 0);
    const int found = type_for(current_board[static_cast<std::size_t>(first)], c);
    hit |= static_cast<int>(x != 0) & static_cast<int>(first != to) &
           static_cast<int>(found == type || found == queen);
  }
  return hit;
}

}  // namespace

void king_guard_prepare(king_guard& g, int mover) {
  g.mover = mover;
  g.occupied = occupied_squares(current_board);
  const uint64_t kings =
      squares_holding(current_board, static_cast<uint8_t>(mover ? king | black_flag : king));
  g.king = kings != 0 && (kings & (kings - 1)) == 0 ? std::countr_zero(kings) : -1;
}

int king_guard_leaves_check(const king_guard& g, const move_entry& entry) {
  if (move_off_board(entry)) return 1;
  const int c = g.mover ? black_flag : 0;
  const int from = entry.from;
  const int to = entry.to;
  const int type = type_for(current_board[from], c);
  const int step = to > from ? to - from : from - to;
  const bool pawn_step = type == pawn;
  const bool quick = g.king >= 0 && type >= king && type <= pawn && to != g.king &&
                     // Castling moves a rook as well, en passant takes a pawn from beside.
                     !(type == king && step == 16) &&
                     !(pawn_step && file_of(from) != file_of(to) && current_board[to] == empty) &&
                     // After a two-square advance the other side's en-passant entries go to
                     // the square passed, which must be empty for them to miss the king.
                     // After any other move they lead off the board.
                     !(pawn_step && step == 2 && current_board[(from + to) / 2] != empty) &&
                     // A pawn reaching rank 1 or 8 becomes a queen, rook, bishop or knight
                     // of the mover, never a second king.
                     !(pawn_step && (rank_of(to) == 0 || rank_of(to) == 7) &&
                       (entry.promotion < queen || entry.promotion > rook));
  if (!quick) return move_leaves_check(g.mover, entry) != 0 ? 1 : 0;

  // The other side's castling and pawn advances go to empty squares: only
  // its captures, steps and lines can reach the king.
  const int a = c ^ black_flag;
  const int t = from == g.king ? to : g.king;
  const uint64_t occupied = (g.occupied & ~bit(from)) | bit(to);
  const uint64_t others = occupied & ~bit(to);
  const board_step(&pawn_captures)[2] = g.mover ? white_pawn_captures : black_pawn_captures;
  const ray_room& pawn_room = g.mover ? white_pawn_room : black_pawn_room;
  return step_hit(knight_jumps, knight_room, t, others, a, knight) |
         step_hit(king_steps, king_room, t, others, a, king) |
         step_hit(pawn_captures, pawn_room, t, others, a, pawn) |
         line_hit(straight_masks, straight_lines, t, occupied, to, a, rook) |
         line_hit(diagonal_masks, diagonal_lines, t, occupied, to, a, bishop);
}
