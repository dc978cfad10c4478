#include "rkbase/chess/legality.h"

#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <utility>

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/attack_lines.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/rays.h"
#include "rkbase/chess/side_pieces.h"

namespace {

// The check tests run after every move written or read, so the attacks on the
// king are counted from the king's square outwards instead of by generating
// every move of the attacker: the count is the same, entry for entry, as the
// number of the attacker's generated entries whose destination is that square
// (the chess tests compare the two on random boards).

using namespace attack_lines;

// The piece type the generator reads from value v for the side with colour
// value c (anything else, the other side's pieces included, gives no type
// 1..6).
constexpr int type_for(uint8_t v, int c) { return (v & 15) ^ c; }

// Pieces of one type among the attacker's pieces `near` (those standing one
// step from t): usually none, so the board is rarely read.
inline int step_attackers(const uint8_t* b, uint64_t near, int c, int type) {
  int count = 0;
  for (; near != 0; near &= near - 1) count += type_for(b[std::countr_zero(near)], c) == type;
  return count;
}

// Sliding pieces that reach t along the lines: the first occupied square of
// each line (empty means the value 0, as for the generator) holding one of the
// two types. Whatever stands on t is a capture for them: it holds the other
// side's king.
template <std::size_t n, std::size_t... k>
inline int line_attackers(const uint8_t* b, uint64_t occupied, int t, int c,
                          const board_step (&lines)[n], const ray_masks& masks, int type,
                          int queen_type, std::index_sequence<k...>) {
  auto line = [&](uint64_t x, int first) {
    const int found = type_for(b[first], c);
    return static_cast<int>(x != 0) & static_cast<int>(found == type || found == queen_type);
  };
  return (line(masks[t][k] & occupied,
               first_on_ray(masks[t][k] & occupied, offset(lines[k]) > 0)) +
          ...);
}

// Pawn entries with destination t, as gen_moves lists them for a pawn on s
// with ahead = s + d: the capture to ahead - 8 (not from the a-file) and to
// ahead + 8 (not from the h-file), none from the pawn's own last rank (those
// lead off the board), four when t lies on the last rank; and the en-passant
// entries, whose destination the generator does not examine.
int pawn_attackers(const position& p, int t, int c) {
  const board& b = p.squares;
  const int d = c ? -1 : 1;
  const int last_rank = c ? 0 : 7;
  const int ep_rank = c ? 3 : 4;
  const int capture_entries = rank_of(t) == last_rank ? 4 : 1;
  int count = 0;
  // Towards the a-file: ahead - 8 == t.
  const int from_right = t + 8 - d;
  if (on_board(from_right) && type_for(b[from_right], c) == pawn) {
    if (file_of(from_right) != 0 && rank_of(from_right) != last_rank) count += capture_entries;
    if (rank_of(from_right) == ep_rank && file_of(from_right) - p.ep == 0) ++count;
  }
  // Towards the h-file: ahead + 8 == t.
  const int from_left = t - 8 - d;
  if (on_board(from_left) && type_for(b[from_left], c) == pawn) {
    if (file_of(from_left) != 7 && rank_of(from_left) != last_rank) count += capture_entries;
    if (rank_of(from_left) == ep_rank && file_of(from_left) - p.ep == -2) ++count;
  }
  return count;
}

}  // namespace

int king_attack_count(const position& p, int attacker) {
  const board& squares = p.squares;
  const uint8_t target = attacker ? king : king | black_flag;
  const void* found = std::memchr(squares.data(), target, squares.size());
  if (found == nullptr) return 0;
  const int t = static_cast<int>(static_cast<const uint8_t*>(found) - squares.data());

  // Castling and pawn steps go to empty squares only, never onto a king.
  const int c = attacker ? black_flag : 0;
  const uint8_t* b = squares.data();
  const uint64_t occupied = occupied_squares(squares);
  constexpr auto four = std::make_index_sequence<4>{};
  const uint64_t attackers = side_pieces(squares, c);
  return step_attackers(b, knight_masks[t] & attackers, c, knight) +
         step_attackers(b, king_masks[t] & attackers, c, king) +
         line_attackers(b, occupied, t, c, straight_lines, straight_masks, rook, queen, four) +
         line_attackers(b, occupied, t, c, diagonal_lines, diagonal_masks, bishop, queen, four) +
         pawn_attackers(p, t, c);
}

int move_leaves_check(const position& p, int mover, const move_entry& entry) {
  if (move_off_board(entry)) return 1;
  position after = p;
  make_move(after, entry);
  return king_attack_count(after, mover ? 0 : 1);
}

int no_legal_reply(const position& p, int mover, log_sink& log) {
  move_list_t replies;
  const int count = gen_moves(p, mover ? 0 : 1, replies, log);
  // Whether a reply exists does not depend on the order the entries are tried
  // in. The king's own entries go first: in check they are the likeliest to be
  // legal, and most checks have a reply.
  const uint8_t replying_king = mover ? king : king | black_flag;
  int found = 0;
  for (int king_pass = 1; king_pass >= 0 && !found; --king_pass) {
    for (int i = 0; i < count && !found; ++i) {
      const move_entry& e = replies.entries[static_cast<std::size_t>(i)];
      if (move_off_board(e) || (p.squares[e.from] == replying_king) != (king_pass == 1)) continue;
      position after = p;
      make_move(after, e);
      found = king_attack_count(after, mover) == 0;
    }
  }
  return found ? 0 : 1;
}
