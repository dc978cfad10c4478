// The generator's list written out the plain way, for the tests that hold
// the generator and the parts of the list made for the walker, the SAN
// writer and the SAN reader to it: every square in order, file and rank
// tested at every step, each direction in its stored order, no limit. And
// random boards with damaged square values, castling set-ups and every
// en-passant state; boards of plain pieces only, crowded, with any number of
// kings and pawns on any rank; and the positions of random legal games.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"

namespace plain_reference {

struct step {
  int file_step;
  int rank_step;
};

constexpr step king_steps[] = {{-1, -1}, {-1, 0},  {-1, +1}, {0, -1},
                               {0, +1},  {+1, -1}, {+1, 0},  {+1, +1}};
constexpr step queen_steps[] = {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1},
                                {-1, 0},  {0, -1},  {+1, 0},  {0, +1}};
constexpr step rook_steps[] = {{-1, 0}, {0, -1}, {+1, 0}, {0, +1}};
constexpr step bishop_steps[] = {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}};
constexpr step knight_steps[] = {{-2, -1}, {-2, +1}, {+2, -1}, {+2, +1},
                                 {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}};
constexpr int promotion_order[] = {queen, rook, bishop, knight};

// The plain list of a position, without the 128-entry limit.
struct plain_list {
  explicit plain_list(const position& p) : b(p.squares), ep(p.ep) {}

  std::vector<move_entry> entries;
  const board& b;
  const int ep;

  void add(int from, int to, int promotion) {
    entries.push_back(
        {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promotion)});
  }
  static bool enemy(uint8_t v, int c) { return (v ^ c) > 8; }

  template <std::size_t n>
  void rays(int from, int c, const step (&steps)[n], bool slide) {
    for (const step& d : steps) {
      int file = file_of(from);
      int rank = rank_of(from);
      for (;;) {
        file += d.file_step;
        rank += d.rank_step;
        if (file < 0 || file > 7 || rank < 0 || rank > 7) break;
        const int sq = square_of(file, rank);
        if (b[sq] == empty) {
          add(from, sq, 0);
          if (!slide) break;
        } else {
          if (enemy(b[sq], c)) add(from, sq, 0);
          break;
        }
      }
    }
  }

  void pawn_move(int from, int to, int last_rank, int edge) {
    if (edge == 0 && rank_of(to) == last_rank) {
      for (int p : promotion_order) add(from, to, p);
    } else {
      add(from, to + edge, 0);
    }
  }

  void pawn_moves(int s, int c) {
    const int d = c ? -1 : 1;
    const int last_rank = c ? 0 : 7;
    const int edge = rank_of(s) == last_rank ? 64 : 0;
    const int ahead = s + d;
    if (on_board(ahead) && b[ahead] == empty) {
      if (rank_of(s) == (c ? 6 : 1) && b[s + 2 * d] == empty) add(s, s + 2 * d, 0);
      pawn_move(s, ahead, last_rank, edge);
    }
    if (file_of(s) != 0 && on_board(ahead - 8) && enemy(b[ahead - 8], c))
      pawn_move(s, ahead - 8, last_rank, edge);
    if (file_of(s) != 7 && on_board(ahead + 8) && enemy(b[ahead + 8], c))
      pawn_move(s, ahead + 8, last_rank, edge);
    if (rank_of(s) == (c ? 3 : 4)) {
      const int k = file_of(s) - ep;
      if (k == 0) add(s, static_cast<uint8_t>(ahead - 8), 0);
      if (k == -2) add(s, static_cast<uint8_t>(ahead + 8), 0);
    }
  }

  void generate(int side) {
    const int c = side ? black_flag : 0;
    for (int s = 0; s < 64; ++s) {
      switch ((b[s] & 15) ^ c) {
        case king:
          rays(s, c, king_steps, false);
          if (s == (c ? square_of(4, 7) : square_of(4, 0))) {
            if (b[s + 24] == c + rook && b[s + 8] == empty && b[s + 16] == empty) add(s, s + 16, 0);
            if (b[s - 32] == c + rook && b[s - 24] == empty && b[s - 16] == empty &&
                b[s - 8] == empty)
              add(s, s - 16, 0);
          }
          break;
        case queen:
          rays(s, c, queen_steps, true);
          break;
        case rook:
          rays(s, c, rook_steps, true);
          break;
        case bishop:
          rays(s, c, bishop_steps, true);
          break;
        case knight:
          rays(s, c, knight_steps, false);
          break;
        case pawn:
          pawn_moves(s, c);
          break;
        default:
          break;
      }
    }
  }
};

// A board of random values, damaged ones among them, with kings and rooks
// at home now and then, and any en-passant state.
inline position random_board(std::mt19937& rng, int piece_percent) {
  static constexpr uint8_t pieces[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
  static constexpr uint8_t odd_values[] = {7, 8, 15, 255, 17, 22, 30, 129, 134, 200};
  std::uniform_int_distribution<int> percent(0, 99);
  position p{};
  for (int s = 0; s < 64; ++s) {
    uint8_t v = empty;
    if (percent(rng) < piece_percent)
      v = percent(rng) < 92 ? pieces[rng() % std::size(pieces)]
                            : odd_values[rng() % std::size(odd_values)];
    p.squares[s] = v;
  }
  // Kings and rooks at home now and then, so that castling comes up.
  if (percent(rng) < 30) {
    const int rank = percent(rng) < 50 ? 0 : 7;
    const uint8_t colour = rank == 0 ? 0 : black_flag;
    p.squares[square_of(4, rank)] = king | colour;
    for (int f : {0, 7})
      if (percent(rng) < 70) p.squares[square_of(f, rank)] = rook | colour;
    for (int f : {1, 2, 3, 5, 6})
      if (percent(rng) < 70) p.squares[square_of(f, rank)] = empty;
  }
  std::uniform_int_distribution<int> ep(-2, 11);
  p.ep = ep(rng);
  return p;
}

// A board holding pieces of either side only (no damaged value, no marker):
// piece_percent of the squares filled, pawns on any rank, white_kings and
// black_kings kings placed over the rest, and any en-passant state. Boards
// of plain values go through the fast paths of the SAN reader and the check
// test; crowded ones are full of pinned pieces and checks.
inline position plain_board(std::mt19937& rng, int piece_percent, int white_kings,
                            int black_kings) {
  static constexpr uint8_t pieces[] = {2, 3, 4, 5, 6, 10, 11, 12, 13, 14};
  std::uniform_int_distribution<int> percent(0, 99);
  position p{};
  for (int s = 0; s < 64; ++s)
    p.squares[s] =
        percent(rng) < piece_percent ? pieces[rng() % std::size(pieces)] : uint8_t{empty};
  for (int k = 0; k < white_kings + black_kings; ++k)
    p.squares[rng() % 64] = k < white_kings ? king : king | black_flag;
  std::uniform_int_distribution<int> ep(-2, 11);
  p.ep = ep(rng);
  return p;
}

// A position with its side to move.
struct played_position {
  position pos;
  int side;
};

// The positions of random legal games from the initial position (up to
// plies each; a game ends early at mate or stalemate): checks, pinned
// pieces, castling, en passant and promotions come up as play brings them.
// The lists' messages, if any, go to standard output.
inline std::vector<played_position> played_positions(std::mt19937& rng, int games, int plies) {
  std::vector<played_position> out;
  log_sink log;
  move_list_t list;
  for (int game = 0; game < games; ++game) {
    position p = initial_position;
    for (int ply = 0; ply < plies; ++ply) {
      const int side = ply % 2;
      out.push_back({p, side});
      const int n = gen_moves(p, side, list, log);
      std::vector<move_entry> legal;
      for (int i = 0; i < n; ++i) {
        const move_entry& e = list.entries[static_cast<std::size_t>(i)];
        if (move_leaves_check(p, side, e) == 0) legal.push_back(e);
      }
      if (legal.empty()) break;
      make_move(p, legal[rng() % legal.size()]);
    }
  }
  return out;
}

// A position for one round of a reference test, with the sides to test there.
struct round_board {
  position pos;
  std::array<int, 2> sides;
};

// One of the played positions, drawn at random, with its side to move twice
// as the sides to test.
inline round_board draw_played_position(std::mt19937& rng,
                                        const std::vector<played_position>& played) {
  const played_position& p = played[rng() % played.size()];
  return {p.pos, {p.side, p.side}};
}

// The board of one round of a reference test, by turns: damaged values;
// plain pieces with no king, one or two of either side; plain pieces with one
// king each, filling one_king_percent plus up to one_king_spread - 1 percent
// of the squares; one of the played positions. The sides to test: both, or
// the played position's side to move twice.
inline round_board draw_round_board(std::mt19937& rng, int round,
                                    const std::vector<played_position>& played,
                                    int one_king_percent, int one_king_spread) {
  switch (round % 4) {
    case 0:
      return {random_board(rng, 20 + static_cast<int>(rng() % 60)), {0, 1}};
    case 1:
      return {plain_board(rng, 10 + static_cast<int>(rng() % 80), static_cast<int>(rng() % 3),
                          static_cast<int>(rng() % 3)),
              {0, 1}};
    case 2:
      return {plain_board(rng,
                          one_king_percent +
                              static_cast<int>(rng() % static_cast<unsigned>(one_king_spread)),
                          1, 1),
              {0, 1}};
    default:
      return draw_played_position(rng, played);
  }
}

}  // namespace plain_reference
