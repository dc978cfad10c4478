#include "rkbase/chess/movegen.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "rkbase/chess/position.h"
#include "rkbase/chess/rays.h"
#include "rkbase/chess/side_pieces.h"
#include "rkbase/runtime/log.h"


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

// A piece of the other side, or the marker, for the side with colour value c.
inline bool enemy(uint8_t v, int c) { return (v ^ c) > 8; }

// The sliding pieces' rays, for each square and each of the queen's
// directions (the rook's are the queen's last four, the bishop's her first
// four): the squares the ray crosses as a mask, and the entries from the
// square to each of them in the order they are crossed, ready to be copied.
static_assert(offset(rook_steps[0]) == offset(queen_steps[4]) &&
              offset(rook_steps[3]) == offset(queen_steps[7]));
static_assert(offset(bishop_steps[0]) == offset(queen_steps[0]) &&
              offset(bishop_steps[3]) == offset(queen_steps[3]));
constexpr int rook_first = 4;
constexpr int bishop_first = 0;

constexpr int longest_ray = 7;

struct line_table {
  std::array<std::array<uint64_t, 8>, 64> mask;
  std::array<std::array<std::array<move_entry, longest_ray + 1>, 8>, 64> entries;
};

constexpr line_table make_lines() {
  line_table t{};
  for (int from = 0; from < 64; ++from) {
    for (int k = 0; k < 8; ++k) {
      int sq = from;
      for (int i = 0; i < queen_room[from][k]; ++i) {
        sq += offset(queen_steps[k]);
        t.mask[from][k] |= uint64_t{1} << sq;
        t.entries[from][k][i] = {static_cast<uint8_t>(from), static_cast<uint8_t>(sq), 0};
      }
    }
  }
  return t;
}
constexpr line_table lines = make_lines();
static_assert(lines.mask[square_of(0, 0)][2] == 0x8040201008040200ULL);     // a1 to h8
static_assert(lines.entries[square_of(3, 3)][4][2].to == square_of(0, 3));  // d4 to a4

// Room for every entry the side's pieces can list (a board of queens),
// with slack for the copies and stores made ahead of the count.
constexpr int write_ahead = 8;
static_assert(write_ahead >= longest_ray);  // a ray is copied whole
constexpr int buffer_entries = 64 * piece_entries_max + write_ahead;

// One generation: the board, its squares as masks, and where the entries go.
// It lives in the generating function's frame, so that the count stays in a
// register. Entries are written ahead and the count advanced by how many
// hold: the outcome of most tests is a number added, not a jump taken.
struct generation {
  const uint8_t* b;
  uint64_t occupied;  // squares not empty
  uint64_t open;      // squares empty or holding an enemy (what a piece may enter)
  int c;              // colour value of the side: 0 or black_flag
  int ep;
  move_entry* out;
  int count;

  void add(int from, int to, int promotion) {
    out[count++] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                    static_cast<uint8_t>(promotion)};
  }
};

// The high bits of the eight bytes of m as one byte (byte i gives bit i),
// gathered by a multiplication that no carry disturbs.
inline uint64_t gather_high_bits(uint64_t m) { return ((m >> 7) * 0x0102040810204080ULL) >> 56; }

// The board's masks, eight squares at a time: per byte, adding 127 or 119 to
// its low seven bits carries into its high bit when the byte is not 0, or is
// 9 or more, and never into the next byte.
generation start_generation(const position& p, int c, move_entry* out) {
  const board& b = p.squares;
  generation g{b.data(), 0, 0, c, p.ep, out, 0};
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t high = 128 * ones;
  constexpr uint64_t low = 127 * ones;
  for (int base = 0; base < 64; base += 8) {
    const uint64_t w = board_word(b, base);
    const uint64_t not_empty = (((w & low) + low) | w) & high;
    // The other side's pieces and the marker: value ^ c above 8.
    const uint64_t x = w ^ (static_cast<uint64_t>(c) * ones);
    const uint64_t enemy = (((x & low) + 119 * ones) | x) & high;
    g.occupied |= gather_high_bits(not_empty) << base;
    g.open |= gather_high_bits(enemy | (not_empty ^ high)) << base;
  }
  return g;
}

// A sliding piece's ray in direction k of the queen's: every empty square up
// to the first occupied one, and that one when an enemy stands there.
template <int k>
inline void gen_line(generation& g, int from) {
  constexpr step d = queen_steps[k];
  constexpr bool ascending = offset(d) > 0;
  const uint64_t x = lines.mask[from][k] & g.occupied;
  const int first = first_on_ray(x, ascending);
  const int distance = d.file_step != 0 ? (file_of(first) - file_of(from)) * d.file_step
                                        : (rank_of(first) - rank_of(from)) * d.rank_step;
  const int n = x != 0 ? distance - 1 + static_cast<int>((g.open >> first) & 1)
                       : static_cast<int>(queen_room[from][k]);
  std::memcpy(g.out + g.count, lines.entries[from][k].data(), longest_ray * sizeof(move_entry));
  g.count += n;
}

template <int first, int... k>
inline void gen_lines(generation& g, int from, std::integer_sequence<int, k...>) {
  (gen_line<first + k>(g, from), ...);
}

// A piece that does not slide: one step in each direction, in order, onto an
// empty square or an enemy.
template <std::size_t n, std::size_t... k>
inline void gen_jumps(generation& g, int from, const step (&steps)[n], const ray_room& room,
                      std::index_sequence<k...>) {
  auto jump = [&](int delta, int inside) {
    const int to = from + delta;
    g.out[g.count] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0};
    g.count += inside & static_cast<int>((g.open >> (to & 63)) & 1);
  };
  (jump(offset(steps[k]), room[from][k]), ...);
}

// The board alone decides: no castling rights, no test for attacked squares.
inline void gen_castling(generation& g, int sq) {
  const uint8_t* b = g.b;
  const int c = g.c;
  if (b[sq + 24] == c + rook && b[sq + 8] == empty && b[sq + 16] == empty) g.add(sq, sq + 16, 0);
  if (b[sq - 32] == c + rook && b[sq - 24] == empty && b[sq - 16] == empty && b[sq - 8] == empty)
    g.add(sq, sq - 16, 0);
}

inline void add_pawn_move(generation& g, int from, int to, int last_rank, int edge) {
  if (edge == 0 && rank_of(to) == last_rank) {
    for (uint8_t p : promotion_order) g.add(from, to, p);
  } else {
    g.add(from, to + edge, 0);
  }
}

// A pawn whose moves cannot reach its last rank and that does not stand on
// it, the common case, with the outcomes added instead of jumped on: the same
// entries in the same order as gen_pawn below.
[[gnu::always_inline]] inline void gen_plain_pawn(generation& g, int sq, int d, int start_rank,
                                                  int ep_rank) {
  const int file = file_of(sq);
  const int rank = rank_of(sq);
  const int ahead = sq + d;
  const int pushes = static_cast<int>((g.open >> ahead) & ~(g.occupied >> ahead) & 1);
  const int two = sq + 2 * d;
  auto put = [&](int to, int holds) {
    g.out[g.count] = {static_cast<uint8_t>(sq), static_cast<uint8_t>(to), 0};
    g.count += holds;
  };
  put(two, pushes & static_cast<int>(rank == start_rank) &
               static_cast<int>(~(g.occupied >> (two & 63)) & 1));
  put(ahead, pushes);
  // The capture squares are on the board whenever the file allows them.
  const uint64_t enemies = g.open & g.occupied;
  put(ahead - 8,
      static_cast<int>(file != 0) & static_cast<int>((enemies >> ((ahead - 8) & 63)) & 1));
  put(ahead + 8,
      static_cast<int>(file != 7) & static_cast<int>((enemies >> ((ahead + 8) & 63)) & 1));
  const int on_ep_rank = static_cast<int>(rank == ep_rank);
  const int k = file - g.ep;
  put(ahead - 8, on_ep_rank & static_cast<int>(k == 0));
  put(ahead + 8, on_ep_rank & static_cast<int>(k == -2));
}

// Any pawn, the ones that promote or stand on their last rank included.
[[gnu::noinline]] void gen_pawn(generation& g, int sq) {
  const uint8_t* b = g.b;
  const int c = g.c;
  const int d = c ? -1 : 1;
  const int start_rank = c ? 6 : 1;
  const int last_rank = c ? 0 : 7;
  const int ep_rank = c ? 3 : 4;
  const int file = file_of(sq);
  const int rank = rank_of(sq);
  const int edge = rank == last_rank ? past_edge : 0;
  const int ahead = sq + d;

  if (on_board(ahead) && b[ahead] == empty) {
    if (rank == start_rank && b[sq + 2 * d] == empty) g.add(sq, sq + 2 * d, 0);
    add_pawn_move(g, sq, ahead, last_rank, edge);
  }
  if (file != 0 && on_board(ahead - 8) && enemy(b[ahead - 8], c))
    add_pawn_move(g, sq, ahead - 8, last_rank, edge);
  if (file != 7 && on_board(ahead + 8) && enemy(b[ahead + 8], c))
    add_pawn_move(g, sq, ahead + 8, last_rank, edge);

  // The destination is not examined. k = 0 is tested even while ep_state is 0,
  // which gives an a-file pawn an entry off the board (ahead - 8 < 0); it keeps
  // its place in the list.
  if (rank == ep_rank) {
    const int k = file - g.ep;
    if (k == 0) g.add(sq, static_cast<uint8_t>(ahead - 8), 0);
    if (k == -2) g.add(sq, static_cast<uint8_t>(ahead + 8), 0);
  }
}

// Inlined into the loops over the pieces, so that the generation stays in
// registers.
[[gnu::always_inline]] inline void gen_piece(generation& g, int sq) {
  switch ((g.b[sq] & 15) ^ g.c) {
    case king:
      gen_jumps(g, sq, king_steps, king_room, std::make_index_sequence<8>{});
      if (sq == (g.c ? square_of(4, 7) : square_of(4, 0))) gen_castling(g, sq);
      break;
    case queen:
      gen_lines<0>(g, sq, std::make_integer_sequence<int, 8>{});
      break;
    case rook:
      gen_lines<rook_first>(g, sq, std::make_integer_sequence<int, 4>{});
      break;
    case bishop:
      gen_lines<bishop_first>(g, sq, std::make_integer_sequence<int, 4>{});
      break;
    case knight:
      gen_jumps(g, sq, knight_steps, knight_room, std::make_index_sequence<8>{});
      break;
    case pawn: {
      const int d = g.c ? -1 : 1;
      const int rank = rank_of(sq);
      const int last_rank = g.c ? 0 : 7;
      if (rank != last_rank && rank != last_rank - d)
        gen_plain_pawn(g, sq, d, g.c ? 6 : 1, g.c ? 3 : 4);
      else
        gen_pawn(g, sq);
      break;
    }
    default:
      break;
  }
}

// The pieces of the set square by square in order (the side's pieces: most
// squares are empty or hold the other side's pieces, which list nothing).
// Stops before the first piece past last_from once at least need entries are
// held, and returns the pieces not visited.
uint64_t gen_pieces(generation& g, uint64_t pieces, int need, int last_from) {
  for (; pieces != 0; pieces &= pieces - 1) {
    const int sq = std::countr_zero(pieces);
    if (g.count >= need && sq > last_from) break;
    gen_piece(g, sq);
  }
  return pieces;
}

// Moves the first 128 entries to list, each further one dropped with its
// message, as the list has always been cut.
int keep_entries(const move_entry* entries, int count, move_list_t& list, log_sink& log) {
  const int kept = count < move_list_capacity ? count : move_list_capacity;
  std::memcpy(list.entries.data(), entries, static_cast<std::size_t>(kept) * sizeof(move_entry));
  for (int i = kept; i < count; ++i) log_msg(log, "movelist overflow!");
  list.count = kept;
  return kept;
}

// The most entries a piece of each type lists from each square on any board,
// for the side with colour index 0 (White) or 1 (Black): every ray run to the
// edge, every step and capture open, a pawn's pushes, captures and en-passant
// entry all at once, a king at home with both castlings.
using entry_bound_table = std::array<std::array<std::array<uint8_t, 64>, 8>, 2>;

constexpr int ray_total(const ray_room& room, int sq, bool slide) {
  int n = 0;
  for (uint8_t r : room[sq]) n += slide ? r : (r != 0 ? 1 : 0);
  return n;
}

constexpr int pawn_bound(int sq, int colour) {
  const int d = colour ? -1 : 1;
  const int last_rank = colour ? 0 : 7;
  const int rank = rank_of(sq);
  const int file = file_of(sq);
  const int ahead = sq + d;
  const int per_destination = rank != last_rank && rank_of(ahead) == last_rank ? 4 : 1;
  int n = 0;
  if (on_board(ahead)) n += per_destination + (rank == (colour ? 6 : 1) ? 1 : 0);
  if (file != 0 && on_board(ahead - 8)) n += per_destination;
  if (file != 7 && on_board(ahead + 8)) n += per_destination;
  if (rank == (colour ? 3 : 4)) n += 1;
  return n;
}

constexpr entry_bound_table make_entry_bounds() {
  entry_bound_table t{};
  for (int colour = 0; colour < 2; ++colour) {
    for (int sq = 0; sq < 64; ++sq) {
      const bool home = sq == square_of(4, colour ? 7 : 0);
      t[colour][king][sq] = static_cast<uint8_t>(ray_total(king_room, sq, false) + (home ? 2 : 0));
      t[colour][queen][sq] = static_cast<uint8_t>(ray_total(queen_room, sq, true));
      t[colour][rook][sq] = static_cast<uint8_t>(ray_total(rook_room, sq, true));
      t[colour][bishop][sq] = static_cast<uint8_t>(ray_total(bishop_room, sq, true));
      t[colour][knight][sq] = static_cast<uint8_t>(ray_total(knight_room, sq, false));
      t[colour][pawn][sq] = static_cast<uint8_t>(pawn_bound(sq, colour));
    }
  }
  return t;
}
constexpr entry_bound_table entry_bounds = make_entry_bounds();
static_assert(entry_bounds[0][queen][square_of(3, 3)] == piece_entries_max);
static_assert(entry_bounds[0][pawn][square_of(3, 6)] == 12 &&
              entry_bounds[1][king][square_of(4, 7)] == 7);

// reach[colour][type][to]: the squares from which a piece of that type and
// colour lists an entry to `to` on some board (every ray open, every capture
// possible, a king at home castling, a pawn's en-passant entry).
using reach_table = std::array<std::array<std::array<uint64_t, 64>, 8>, 2>;

constexpr reach_table make_reach() {
  reach_table t{};
  for (int colour = 0; colour < 2; ++colour) {
    const int d = colour ? -1 : 1;
    const int home = square_of(4, colour ? 7 : 0);
    for (int from = 0; from < 64; ++from) {
      auto add = [&](int type, int to) {
        if (on_board(to)) t[colour][type][to] |= uint64_t{1} << from;
      };
      for (int k = 0; k < 8; ++k) {
        if (king_room[from][k] != 0) add(king, from + offset(king_steps[k]));
        if (knight_room[from][k] != 0) add(knight, from + offset(knight_steps[k]));
        int to = from;
        for (int i = 0; i < queen_room[from][k]; ++i) {
          to += offset(queen_steps[k]);
          add(queen, to);
          add(k >= rook_first ? rook : bishop, to);
        }
      }
      if (from == home) {
        add(king, from + 16);
        add(king, from - 16);
      }
      // Pushes, captures and en-passant entries: the destinations the
      // generator can name, off-board ones left out (they never fit).
      for (int to : {from + d, from + 2 * d, from + d - 8, from + d + 8}) add(pawn, to);
    }
  }
  return t;
}
constexpr reach_table reach = make_reach();

int bound_of(const board& b, uint64_t pieces, int c) {
  const auto& t = entry_bounds[c ? 1 : 0];
  int n = 0;
  for (; pieces != 0; pieces &= pieces - 1) {
    const int sq = std::countr_zero(pieces);
    n += t[(b[sq] & 15) ^ c][sq];
  }
  return n;
}

// Set bits of x, counted without the processor's own instruction (the build
// does not assume one is there).
constexpr int bit_count(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}
static_assert(bit_count(0) == 0 && bit_count(~uint64_t{0}) == 64 && bit_count(0x8001) == 2);

// The squares of the side's plain pawns (those gen_plain_pawn lists: not on
// their last rank nor the one before it), and for each entry such a pawn can
// list the squares of the pawns that list it, in gen_plain_pawn's order: a
// pawn lists one entry per set holding its square. So the entries of any
// group of them are counted at once, bits instead of pawns. A plain pawn's
// destinations stay in its own file or the next one without passing the
// board's edge, so shifting a whole set moves no square into another file.
struct plain_pawn_sets {
  uint64_t squares;
  std::array<uint64_t, 4> lists;  // two squares, one square, capture towards a, towards h
  // The en-passant entries: one square of the en-passant rank each, or none.
  std::array<uint64_t, 2> passing;

  int count(uint64_t among) const {
    int n =
        static_cast<int>((passing[0] & among) != 0) + static_cast<int>((passing[1] & among) != 0);
    for (uint64_t set : lists) n += bit_count(set & among);
    return n;
  }
};

constexpr uint64_t file_a = 0xff;
constexpr uint64_t file_h = file_a << 56;
constexpr uint64_t rank_1 = 0x0101010101010101ULL;

// The squares holding the pawns of the side with colour value c, as the
// generator reads the board: (value & 15) ^ c == pawn.
uint64_t pawn_squares(const board& b, int c) {
  uint64_t pawns = 0;
  for (int base = 0; base < 64; base += 8) {
    constexpr uint64_t ones = rank_1;
    const uint64_t x =
        (board_word(b, base) & (15 * ones)) ^ (static_cast<uint64_t>(c + pawn) * ones);
    // x holds 0..15 per byte: adding 127 carries into the byte's high bit
    // when it is not 0.
    const uint64_t same = ~(x + 127 * ones) & (128 * ones);
    pawns |= gather_high_bits(same) << base;
  }
  return pawns;
}

plain_pawn_sets find_plain_pawns(const generation& g, uint64_t pawns) {
  const bool black = g.c != 0;
  // Ranks 7 and 8 for White, 2 and 1 for Black.
  const uint64_t plain_ranks = black ? ~(rank_1 * 3) : ~(rank_1 * 0xc0);
  plain_pawn_sets p{};
  p.squares = pawns & plain_ranks;
  const uint64_t empty_squares = ~g.occupied;
  const uint64_t enemies = g.open & g.occupied;
  const uint64_t start = rank_1 << (black ? 6 : 1);
  const uint64_t ep_rank = rank_1 << (black ? 3 : 4);
  if (!black) {
    p.lists[1] = p.squares & (empty_squares >> 1);
    p.lists[0] = p.lists[1] & start & (empty_squares >> 2);
    p.lists[2] = p.squares & ~file_a & (enemies << 7);
    p.lists[3] = p.squares & ~file_h & (enemies >> 9);
  } else {
    p.lists[1] = p.squares & (empty_squares << 1);
    p.lists[0] = p.lists[1] & start & (empty_squares << 2);
    p.lists[2] = p.squares & ~file_a & (enemies << 9);
    p.lists[3] = p.squares & ~file_h & (enemies >> 7);
  }
  // k = file - ep_state: 0 and -2 give an entry.
  const int ep = g.ep;
  if (ep >= 0 && ep <= 7) p.passing[0] = p.squares & ep_rank & (file_a << (8 * ep));
  if (ep >= 2 && ep <= 9) p.passing[1] = p.squares & ep_rank & (file_a << (8 * (ep - 2)));
  return p;
}

// Entries of the pieces on the squares of `pieces`, one at a time.
int count_pieces(generation& g, uint64_t pieces) {
  int n = 0;
  for (; pieces != 0; pieces &= pieces - 1) {
    g.count = 0;
    gen_piece(g, std::countr_zero(pieces));
    n += g.count;
  }
  return n;
}

// The squares below sq.
constexpr uint64_t squares_below(int sq) {
  return sq <= 0 ? 0 : sq >= 64 ? ~uint64_t{0} : (uint64_t{1} << sq) - 1;
}

constexpr step_masks knight_masks = make_step_masks(knight_steps);
constexpr step_masks king_masks = make_step_masks(king_steps);

// The squares a sliding piece on from lists entries to, along the queen's
// directions first..first + n - 1: each ray up to and with its first occupied
// square. Its entries are those of these squares that are open, as gen_line
// counts them: the empty squares before the first occupied one, and that one
// when it holds an enemy.
template <int first, int... k>
inline uint64_t line_squares(const generation& g, int from, std::integer_sequence<int, k...>) {
  auto ray = [&](int dir) {
    const uint64_t mask = lines.mask[from][dir];
    const uint64_t x = mask & g.occupied;
    const int stop = first_on_ray(x, offset(queen_steps[dir]) > 0);
    return mask & ~(x != 0 ? lines.mask[stop][dir] : 0);
  };
  return (ray(first + k) | ...);
}

// Counts the entries gen_moves(side) lists, before its limit, for any group
// of the side's pieces: made once per board, used for several groups.
struct entry_counter {
  generation g;
  uint64_t pieces;  // the side's
  plain_pawn_sets pawns;
  uint64_t one_by_one;  // pieces generated to be counted
  // On a board of plain values only, the side's pieces by type; the pawns
  // not among pawns.squares are in one_by_one.
  bool by_type;
  std::array<uint64_t, 8> by_piece;  // indexed by type 1..6

  int count(uint64_t among) {
    among &= pieces;
    int n = pawns.count(among) + count_pieces(g, among & one_by_one);
    if (!by_type) return n;
    for (uint64_t p = among & by_piece[knight]; p != 0; p &= p - 1)
      n += bit_count(knight_masks[std::countr_zero(p)] & g.open);
    for (uint64_t p = among & by_piece[king]; p != 0; p &= p - 1) {
      const int sq = std::countr_zero(p);
      n += bit_count(king_masks[sq] & g.open);
      if (sq == (g.c ? square_of(4, 7) : square_of(4, 0))) {
        g.count = 0;
        gen_castling(g, sq);
        n += g.count;
      }
    }
    for (uint64_t p = among & by_piece[queen]; p != 0; p &= p - 1)
      n += bit_count(line_squares<0>(g, std::countr_zero(p), std::make_integer_sequence<int, 8>{}) &
                     g.open);
    for (uint64_t p = among & by_piece[rook]; p != 0; p &= p - 1)
      n += bit_count(
          line_squares<rook_first>(g, std::countr_zero(p), std::make_integer_sequence<int, 4>{}) &
          g.open);
    for (uint64_t p = among & by_piece[bishop]; p != 0; p &= p - 1)
      n += bit_count(
          line_squares<bishop_first>(g, std::countr_zero(p), std::make_integer_sequence<int, 4>{}) &
          g.open);
    return n;
  }
};

// The counter for side's colour value c on p, writing what it generates to
// out (room for piece_entries_max + write_ahead entries).
entry_counter make_counter(const position& p, const board_planes& planes, int c, move_entry* out) {
  entry_counter e{};
  if (planes_plain(planes)) {
    // Every value is a piece of either side or empty: the planes give the
    // generator's masks and the pieces by type.
    const std::array<uint64_t, 8> own = planes_side_pieces(planes, c);
    e.pieces = own[0];
    e.g = generation{p.squares.data(),
                     planes.bits[0] | planes.bits[1] | planes.bits[2],
                     ~e.pieces,
                     c,
                     p.ep,
                     out,
                     0};
    e.pawns = find_plain_pawns(e.g, own[pawn]);
    e.one_by_one = own[pawn] & ~e.pawns.squares;
    e.by_type = true;
    e.by_piece = own;
    return e;
  }
  e.g = start_generation(p, c, out);
  e.pieces = side_pieces(p.squares, c);
  e.pawns = find_plain_pawns(e.g, pawn_squares(p.squares, c));
  e.one_by_one = e.pieces & ~e.pawns.squares;
  return e;
}

}  // namespace

int count_entries_to(const position& p, int side, int square) {
  const int c = side ? black_flag : 0;
  move_entry entries[buffer_entries];
  generation g = start_generation(p, c, entries);
  gen_pieces(g, side_pieces(p.squares, c), 0, 63);
  int count = 0;
  for (int i = 0; i < g.count; ++i) count += entries[i].to == square;
  return count;
}

int gen_moves(const position& p, int side, move_list_t& list, log_sink& log) {
  const int c = side ? black_flag : 0;
  move_entry entries[buffer_entries];
  generation g = start_generation(p, c, entries);
  gen_pieces(g, side_pieces(p.squares, c), 0, 63);
  return keep_entries(entries, g.count, list, log);
}

int gen_moves_prefix(const position& p, int side, int need, int last_from, move_list_t& list,
                     log_sink& log) {
  const int c = side ? black_flag : 0;
  move_entry entries[buffer_entries];
  generation g = start_generation(p, c, entries);
  const uint64_t rest = gen_pieces(g, side_pieces(p.squares, c), need, last_from);
  // The rest is made after all when it could take the list past its limit,
  // so that the list and its messages are those of gen_moves.
  if (rest != 0 && g.count + bound_of(p.squares, rest, c) > move_list_capacity)
    gen_pieces(g, rest, 0, 63);
  return keep_entries(entries, g.count, list, log);
}

int gen_piece_moves(const position& p, int side, int from, move_entry* out) {
  if (from < 0 || from >= 64) return 0;
  move_entry entries[piece_entries_max + write_ahead];
  generation g = start_generation(p, side ? black_flag : 0, entries);
  gen_piece(g, from);
  std::memcpy(out, entries, static_cast<std::size_t>(g.count) * sizeof(move_entry));
  return g.count;
}

void find_reaching(const position& p, int side, const board_planes& planes, int value, int to,
                   uint64_t among, reaching_entries& out) {
  const int c = side ? black_flag : 0;
  // One piece's entries at a time, in a buffer that stays in the cache.
  move_entry entries[piece_entries_max + write_ahead];
  entry_counter counter = make_counter(p, planes, c, entries);
  generation& g = counter.g;
  uint64_t from_squares = 0;
  const int type = (value & 15) ^ c;
  if (value >= 0 && value <= 255 && to >= 0 && to < 64 && type >= king && type <= pawn) {
    // On a board of plain values the side's pieces of a type are those of
    // value type + c; it holds no other value of that type.
    const uint64_t holding = !counter.by_type
                                 ? squares_holding(p.squares, static_cast<uint8_t>(value))
                             : value == type + c ? counter.by_piece[static_cast<std::size_t>(type)]
                                                 : 0;
    from_squares = holding & reach[c ? 1 : 0][type][to] & among;
  }
  out.count = 0;
  out.cut_length = 0;
  int counted = 0;  // entries of the pieces on the squares of done
  uint64_t done = 0;
  for (; from_squares != 0; from_squares &= from_squares - 1) {
    const int sq = std::countr_zero(from_squares);
    counted += counter.count(squares_below(sq) & ~done);
    g.count = 0;
    gen_piece(g, sq);
    for (int j = 0; j < g.count; ++j) {
      if (entries[j].to != to || out.count == reaching_entries_max) continue;
      out.entries[static_cast<std::size_t>(out.count)] = entries[j];
      out.positions[static_cast<std::size_t>(out.count)] = counted + j;
      ++out.count;
    }
    counted += g.count;
    done = squares_below(sq + 1);
  }
  const uint64_t rest = counter.pieces & ~done;
  if (counted + bound_of(p.squares, rest, c) <= move_list_capacity) return;
  counted += counter.count(rest);
  if (counted > move_list_capacity) out.cut_length = counted;
}

int count_entries_before(const position& p, int side, int square) {
  move_entry entries[piece_entries_max + write_ahead];
  entry_counter counter =
      make_counter(p, make_board_planes(p.squares), side ? black_flag : 0, entries);
  return counter.count(squares_below(square));
}

uint64_t squares_reaching(const board& b, int side, int value, int to) {
  const int c = side ? black_flag : 0;
  if (value < 0 || value > 255 || to < 0 || to >= 64) return 0;
  const int type = (value & 15) ^ c;
  if (type < king || type > pawn) return 0;
  return squares_holding(b, static_cast<uint8_t>(value)) & reach[c ? 1 : 0][type][to];
}

int move_count_bound(const board& b, int side) {
  const int c = side ? black_flag : 0;
  return bound_of(b, side_pieces(b, c), c);
}
