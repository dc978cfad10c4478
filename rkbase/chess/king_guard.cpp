#include "rkbase/chess/king_guard.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/attack_lines.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/rays.h"

namespace {

// The move is imagined rather than played on a copy of the board: only its
// from and to squares change (the cases where more change go to
// move_leaves_check), so the attacks king_attack_count would count after it
// are found from the other side's pieces as they stand, less any taken on
// to, along lines that from no longer blocks and to does.

using namespace attack_lines;

// The squares from which a pawn captures onto t, as steps out of t: a White
// pawn from one rank below, a Black one from one rank above, one file aside.
// The generator's other rules hold by themselves: a pawn one rank behind t
// is not on its own last rank (whose entries lead off the board), and a
// capture onto t towards the h-file comes from a pawn not on the h-file.
// Its en-passant entries add nothing: one that reaches the king goes where
// the same pawn's capture entry goes, which is listed since the king stands
// there. Its castling and pawn advances go to empty squares.
constexpr board_step white_pawn_captures[] = {{+1, -1}, {-1, -1}};
constexpr board_step black_pawn_captures[] = {{+1, +1}, {-1, +1}};
constexpr std::array<step_masks, 2> pawn_masks = {make_step_masks(white_pawn_captures),
                                                  make_step_masks(black_pawn_captures)};
static_assert(pawn_masks[0][square_of(3, 4)] ==
              ((uint64_t{1} << square_of(2, 3)) | (uint64_t{1} << square_of(4, 3))));
static_assert(pawn_masks[1][square_of(0, 3)] == (uint64_t{1} << square_of(1, 4)));

constexpr uint64_t bit(int sq) { return uint64_t{1} << sq; }

// Whether one of the pieces `from` stands first on one of the lines out of
// t, the squares `occupied` blocking.
template <std::size_t n>
inline bool line_hit(const ray_masks& masks, const board_step (&lines)[n], int t, uint64_t occupied,
                     uint64_t from) {
  uint64_t hit = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const uint64_t x = masks[static_cast<std::size_t>(t)][k] & occupied;
    hit |= x != 0 ? bit(first_on_ray(x, offset(lines[k]) > 0)) & from : 0;
  }
  return hit != 0;
}

}  // namespace

void king_guard_prepare(king_guard& g, int mover, const board_planes& planes) {
  const int c = mover ? black_flag : 0;
  g = king_guard{};
  g.mover = mover;
  g.king = -1;
  if (!planes_plain(planes)) return;
  const std::array<uint64_t, 8> own = planes_side_pieces(planes, c);
  if (own[king] == 0 || (own[king] & (own[king] - 1)) != 0) return;
  const std::array<uint64_t, 8> other = planes_side_pieces(planes, c ^ black_flag);
  g.king = std::countr_zero(own[king]);
  g.occupied = own[0] | other[0];
  g.own = own[0];
  g.knights = other[knight];
  g.kings = other[king];
  g.pawns = other[pawn];
  g.straight = other[rook] | other[queen];
  g.diagonal = other[bishop] | other[queen];
}

int king_guard_leaves_check(const king_guard& g, const position& p, const move_entry& entry) {
  if (move_off_board(entry)) return 1;
  const int from = entry.from;
  const int to = entry.to;
  const int type = p.squares[static_cast<std::size_t>(from)] & 7;
  const int step = to > from ? to - from : from - to;
  const bool quick =
      g.king >= 0 && (g.own & bit(from)) != 0 && (g.own & bit(to)) == 0 &&
      // Castling moves a rook as well, en passant takes a pawn from beside.
      !(type == king && step == 16) &&
      !(type == pawn && file_of(from) != file_of(to) && (g.occupied & bit(to)) == 0) &&
      // A pawn reaching rank 1 or 8 becomes a queen, rook, bishop or knight
      // of the mover: one more blocker, never a second king.
      !(type == pawn && (rank_of(to) == 0 || rank_of(to) == 7) &&
        (entry.promotion < queen || entry.promotion > rook));
  if (!quick) return move_leaves_check(p, g.mover, entry) != 0 ? 1 : 0;

  const int t = from == g.king ? to : g.king;
  const uint64_t occupied = (g.occupied & ~bit(from)) | bit(to);
  const uint64_t keep = ~bit(to);  // a piece taken attacks no more
  const uint64_t steps = (knight_masks[static_cast<std::size_t>(t)] & g.knights) |
                         (king_masks[static_cast<std::size_t>(t)] & g.kings) |
                         (pawn_masks[g.mover ? 0 : 1][static_cast<std::size_t>(t)] & g.pawns);
  if ((steps & keep) != 0) return 1;
  if (line_hit(straight_masks, straight_lines, t, occupied, g.straight & keep)) return 1;
  return line_hit(diagonal_masks, diagonal_lines, t, occupied, g.diagonal & keep) ? 1 : 0;
}
