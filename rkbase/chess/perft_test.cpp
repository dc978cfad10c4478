// Legal-move counts over the generator and move_leaves_check, against the
// published figures, from positions where castling cannot arise within the
// depth (the generator keeps no castling rights).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "testsupport/db/chess_testing.h"

using namespace chess_testing;

namespace {

struct perft_case {
  const char* name;
  const char* rows;
  int side;
  int depth;
  uint64_t nodes;
};

constexpr const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char* endgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8";

constexpr perft_case cases[] = {
    {"initial_1", start, 0, 1, 20},      {"initial_2", start, 0, 2, 400},
    {"initial_3", start, 0, 3, 8902},    {"initial_4", start, 0, 4, 197281},
    {"initial_5", start, 0, 5, 4865609}, {"endgame_1", endgame, 0, 1, 14},
    {"endgame_2", endgame, 0, 2, 191},   {"endgame_3", endgame, 0, 3, 2812},
    {"endgame_4", endgame, 0, 4, 43238}, {"endgame_5", endgame, 0, 5, 674624},
};

// Shown by the test runner instead of the bytes of the case.
void PrintTo(const perft_case& c, std::ostream* os) { *os << c.name << " = " << c.nodes; }

class Perft : public testing::TestWithParam<perft_case> {};

TEST_P(Perft, MatchesPublishedCount) {
  const perft_case& c = GetParam();
  const position p = at(placement(c.rows));
  test_log log;
  EXPECT_EQ(perft(p, c.depth, c.side, log.sink), c.nodes);
  EXPECT_EQ(p.squares, placement(c.rows));
  EXPECT_EQ(p.ep, 0);
  EXPECT_EQ(log.take(), "");
}

INSTANTIATE_TEST_SUITE_P(Positions, Perft, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<perft_case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
