// The generator steps along rays with lookup tables and skips empty squares
// eight at a time. Here it is compared, entry for entry, with the list
// written out the plain way: every square in order, file and rank tested at
// every step, each direction in its stored order. Random boards, damaged
// square values and every en-passant state included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "testsupport/db/chess_testing.h"
#include "testsupport/db/plain_list_testing.h"

using chess_testing::test_log;
using namespace plain_reference;

namespace {

TEST(MoveGen, ListsWhatThePlainScanListsOnRandomBoards) {
  std::mt19937 rng(1234);
  int castlings = 0;
  int en_passant = 0;
  int overflows = 0;
  move_list_t list;
  for (int round = 0; round < 60000; ++round) {
    position p = random_board(rng, round % 4 == 0 ? 70 : 35);
    // Now and then a crowd of White queens, for lists past 128 entries.
    if (round % 200 == 0)
      for (int s = 0; s < 64; ++s) p.squares[s] = rng() % 5 == 0 ? queen : empty;
    for (int side = 0; side < 2; ++side) {
      plain_list expected(p);
      expected.generate(side);
      test_log log;
      const int n = gen_moves(p, side, list, log.sink);
      const std::string messages = log.take();
      const std::size_t kept = std::min<std::size_t>(expected.entries.size(), move_list_capacity);
      ASSERT_EQ(n, static_cast<int>(kept)) << "round " << round << " side " << side;
      ASSERT_EQ(list.count, n);
      std::string overflow;
      for (std::size_t i = kept; i < expected.entries.size(); ++i)
        overflow += "movelist overflow!\n";
      ASSERT_EQ(messages, overflow);
      if (!overflow.empty()) ++overflows;
      for (std::size_t i = 0; i < kept; ++i) {
        const move_entry& a = list.entries[i];
        const move_entry& e = expected.entries[i];
        ASSERT_TRUE(a.from == e.from && a.to == e.to && a.promotion == e.promotion)
            << "round " << round << " side " << side << " entry " << i;
        if (rank_of(e.from) == (side ? 3 : 4) && e.to < 64 && (e.to ^ e.from) > 7 &&
            p.squares[e.to] == empty)
          ++en_passant;
        if ((p.squares[e.from] & 7) == king && (e.to - e.from == 16 || e.from - e.to == 16))
          ++castlings;
      }
    }
  }
  // The boards must have made the rarer entries too.
  EXPECT_GT(castlings, 1000);
  EXPECT_GT(en_passant, 1000);
  EXPECT_GT(overflows, 10);
}

// Now and then a crowd of White queens with a few Black pieces among them:
// lists past 128 entries, whose later entries are cut.
void crowd(std::mt19937& rng, board& b) {
  for (int s = 0; s < 64; ++s) {
    const unsigned r = rng() % 10;
    b[s] = r < 2 ? queen : r == 2 ? (rook | black_flag) : empty;
  }
}

std::string overflow_messages(std::size_t entries) {
  std::string out;
  for (std::size_t i = move_list_capacity; i < entries; ++i) out += "movelist overflow!\n";
  return out;
}

bool same_entry(const move_entry& a, const move_entry& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// The parts of the list made for the walker, the SAN writer and the SAN
// reader: one piece's entries, the count before a square, the bound, the
// squares that reach a destination, and the start of the list.
TEST(MoveGen, PartsOfTheListAreThoseOfThePlainList) {
  std::mt19937 rng(4321);
  int prefixes_cut_short = 0;
  int prefixes_made_whole = 0;
  move_list_t list;
  for (int round = 0; round < 20000; ++round) {
    position p = random_board(rng, round % 4 == 0 ? 70 : 35);
    if (round % 100 == 0) crowd(rng, p.squares);
    for (int side = 0; side < 2; ++side) {
      plain_list expected(p);
      expected.generate(side);
      const std::vector<move_entry>& all = expected.entries;
      const std::size_t total = all.size();
      const std::string where = "round " + std::to_string(round) + " side " + std::to_string(side);

      // One piece at a time, and the count before each square.
      std::size_t at = 0;
      for (int s = 0; s <= 64; ++s) {
        ASSERT_EQ(count_entries_before(p, side, s), static_cast<int>(at))
            << where << " square " << s;
        if (s == 64) break;
        move_entry piece[piece_entries_max];
        const int n = gen_piece_moves(p, side, s, piece);
        for (int j = 0; j < n; ++j, ++at)
          ASSERT_TRUE(at < total && same_entry(piece[j], all[at])) << where << " square " << s;
      }
      ASSERT_EQ(at, total) << where;

      ASSERT_GE(move_count_bound(p.squares, side), static_cast<int>(total)) << where;
      for (const move_entry& e : all) {
        if (e.to >= 64) continue;
        ASSERT_TRUE((squares_reaching(p.squares, side, p.squares[e.from], e.to) >> e.from) & 1)
            << where << " from " << int{e.from} << " to " << int{e.to};
      }

      // The start of the list: a prefix of the list as gen_moves cuts it,
      // long enough, and the whole list with its messages whenever it is cut.
      std::uniform_int_distribution<int> need_pick(0, static_cast<int>(total) + 2);
      std::uniform_int_distribution<int> square_pick(-1, 63);
      const int need = need_pick(rng);
      const int last_from = square_pick(rng);
      test_log log;
      const int n = gen_moves_prefix(p, side, need, last_from, list, log.sink);
      const std::string messages = log.take();
      const std::size_t kept = std::min<std::size_t>(total, move_list_capacity);
      ASSERT_EQ(n, list.count) << where;
      ASSERT_LE(static_cast<std::size_t>(n), kept) << where;
      for (int i = 0; i < n; ++i) ASSERT_TRUE(same_entry(list.entries[i], all[i])) << where;
      ASSERT_GE(n, std::min(need, static_cast<int>(kept))) << where;
      if (static_cast<std::size_t>(n) < kept) {
        ASSERT_LE(total, static_cast<std::size_t>(move_list_capacity)) << where;
        ASSERT_GT(all[n].from, last_from) << where;
        ++prefixes_cut_short;
      } else {
        ++prefixes_made_whole;
      }
      ASSERT_EQ(messages, overflow_messages(total)) << where;
    }
  }
  EXPECT_GT(prefixes_cut_short, 10000);
  EXPECT_GT(prefixes_made_whole, 1000);
}

// The SAN reader's view of the list (find_reaching) and the count before each
// square, on every kind of board: damaged values, boards of plain pieces
// with any number of kings (the count goes by piece type there), crowded
// ones past 128 entries, and the positions of random games.
TEST(MoveGen, ReachingEntriesAreThoseOfThePlainList) {
  std::mt19937 rng(8642);
  std::vector<played_position> played = played_positions(rng, 40, 120);
  int found = 0;
  int cut = 0;
  int plain_boards = 0;
  for (int round = 0; round < 12000; ++round) {
    round_board r = draw_round_board(rng, round, played, 25, 40);
    position& p = r.pos;
    if (round % 20 == 1) crowd(rng, p.squares);
    const board_planes planes = make_board_planes(p.squares);
    if (planes_plain(planes)) ++plain_boards;
    for (int side : r.sides) {
      plain_list expected(p);
      expected.generate(side);
      const std::vector<move_entry>& all = expected.entries;
      const std::string where = "round " + std::to_string(round) + " side " + std::to_string(side);
      for (int s = 0, at = 0; s <= 64; ++s) {
        ASSERT_EQ(count_entries_before(p, side, s), at) << where << " square " << s;
        for (; at < static_cast<int>(all.size()) && all[static_cast<std::size_t>(at)].from == s;)
          ++at;
      }
      for (int tries = 0; tries < 4; ++tries) {
        int value = static_cast<int>(rng() % 24);
        int to = static_cast<int>(rng() % 64);
        if (!all.empty() && rng() % 4 != 0) {
          const move_entry& e = all[rng() % all.size()];
          value = p.squares[e.from];
          if (e.to < 64) to = e.to;
        }
        const uint64_t among = rng() % 3 == 0   ? uint64_t{0xff} << (8 * (rng() % 8))
                               : rng() % 2 == 0 ? 0x0101010101010101ULL << (rng() % 8)
                                                : ~uint64_t{0};
        reaching_entries reaching{};
        find_reaching(p, side, planes, value, to, among, reaching);
        int n = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
          const move_entry& e = all[i];
          if (e.to != to || p.squares[e.from] != value || ((among >> e.from) & 1) == 0) continue;
          ASSERT_LT(n, reaching.count) << where;
          ASSERT_TRUE(same_entry(reaching.entries[static_cast<std::size_t>(n)], e)) << where;
          ASSERT_EQ(reaching.positions[static_cast<std::size_t>(n)], static_cast<int>(i)) << where;
          ++n;
        }
        ASSERT_EQ(reaching.count, n) << where << " value " << value << " to " << to;
        const int total = static_cast<int>(all.size());
        ASSERT_EQ(reaching.cut_length, total > move_list_capacity ? total : 0) << where;
        found += n;
        cut += reaching.cut_length != 0;
      }
    }
  }
  EXPECT_GT(found, 20000);
  EXPECT_GT(cut, 300);
  EXPECT_GT(plain_boards, 6000);
}

}  // namespace
