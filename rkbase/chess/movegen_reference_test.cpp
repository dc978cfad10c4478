// The generator steps along rays with lookup tables and skips empty squares
// eight at a time. Here it is compared, entry for entry, with the list
// written out the plain way: every square in order, file and rank tested at
// every step, each direction in its stored order. Random boards, damaged
// square values and every en-passant state included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"

namespace {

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

// The plain list, without the 128-entry limit.
struct plain_list {
  std::vector<move_entry> entries;
  const board& b = current_board;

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
      const int k = file_of(s) - ep_state;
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

void random_board(std::mt19937& rng, int piece_percent) {
  static constexpr uint8_t pieces[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
  static constexpr uint8_t odd_values[] = {7, 8, 15, 255, 17, 22, 30, 129, 134, 200};
  std::uniform_int_distribution<int> percent(0, 99);
  for (int s = 0; s < 64; ++s) {
    uint8_t v = empty;
    if (percent(rng) < piece_percent)
      v = percent(rng) < 92 ? pieces[rng() % std::size(pieces)]
                            : odd_values[rng() % std::size(odd_values)];
    current_board[s] = v;
  }
  // Kings and rooks at home now and then, so that castling comes up.
  if (percent(rng) < 30) {
    const int rank = percent(rng) < 50 ? 0 : 7;
    const uint8_t colour = rank == 0 ? 0 : black_flag;
    current_board[square_of(4, rank)] = king | colour;
    for (int f : {0, 7})
      if (percent(rng) < 70) current_board[square_of(f, rank)] = rook | colour;
    for (int f : {1, 2, 3, 5, 6})
      if (percent(rng) < 70) current_board[square_of(f, rank)] = empty;
  }
  std::uniform_int_distribution<int> ep(-2, 11);
  ep_state = ep(rng);
}

TEST(MoveGen, ListsWhatThePlainScanListsOnRandomBoards) {
  std::mt19937 rng(1234);
  int castlings = 0;
  int en_passant = 0;
  int overflows = 0;
  for (int round = 0; round < 60000; ++round) {
    random_board(rng, round % 4 == 0 ? 70 : 35);
    // Now and then a crowd of White queens, for lists past 128 entries.
    if (round % 200 == 0)
      for (int s = 0; s < 64; ++s) current_board[s] = rng() % 5 == 0 ? queen : empty;
    for (int side = 0; side < 2; ++side) {
      plain_list expected;
      expected.generate(side);
      testing::internal::CaptureStdout();
      const int n = gen_moves(side);
      const std::string messages = testing::internal::GetCapturedStdout();
      const std::size_t kept = std::min<std::size_t>(expected.entries.size(), move_list_capacity);
      ASSERT_EQ(n, static_cast<int>(kept)) << "round " << round << " side " << side;
      ASSERT_EQ(move_list.count, n);
      std::string overflow;
      for (std::size_t i = kept; i < expected.entries.size(); ++i)
        overflow += "movelist overflow!\n";
      ASSERT_EQ(messages, overflow);
      if (!overflow.empty()) ++overflows;
      for (std::size_t i = 0; i < kept; ++i) {
        const move_entry& a = move_list.entries[i];
        const move_entry& e = expected.entries[i];
        ASSERT_TRUE(a.from == e.from && a.to == e.to && a.promotion == e.promotion)
            << "round " << round << " side " << side << " entry " << i;
        if (rank_of(e.from) == (side ? 3 : 4) && e.to < 64 && (e.to ^ e.from) > 7 &&
            current_board[e.to] == empty)
          ++en_passant;
        if ((current_board[e.from] & 7) == king && (e.to - e.from == 16 || e.from - e.to == 16))
          ++castlings;
      }
    }
  }
  // The boards must have made the rarer entries too.
  EXPECT_GT(castlings, 1000);
  EXPECT_GT(en_passant, 1000);
  EXPECT_GT(overflows, 10);
}

}  // namespace
