#include "rkbase/walk/walker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"

namespace {

// A game record holding the given move data, from the initial position unless
// a board is given.
struct walk_fixture {
  log_sink sink;
  game_rec* g;
  explicit walk_fixture(const std::vector<uint8_t>& data, int start_ply = 1) {
    g = game_new(sink);
    g->number = 17;
    g->start_board = initial_board;
    g->start_ply = static_cast<uint16_t>(start_ply);
    g->moves_len = static_cast<uint16_t>(data.size());
    if (!data.empty()) {
      g->moves = static_cast<uint8_t*>(xalloc(sink, data.size()));
      std::memcpy(g->moves, data.data(), data.size());
    }
  }
  ~walk_fixture() { game_free(g); }
};

// Board after playing coordinate moves ("e2e4") from the initial position.
board after(std::initializer_list<const char*> moves) {
  board b = initial_board;
  for (const char* m : moves) {
    int from = square_of(m[0] - 'a', m[1] - '1');
    int to = square_of(m[2] - 'a', m[3] - '1');
    b[to] = b[from];
    b[from] = 0;
  }
  return b;
}

// One walker for every test, reporting on standard output.
log_sink test_log;
walker test_walker(test_log);

// What a walk showed its visitor: every argument and the board at each call.
// The visitor returns stop_result at ply stop_at_ply.
struct recording {
  std::vector<int> calls;
  std::vector<board> boards;
  int stop_at_ply = 0;
  int stop_result = 0;
};

// Walks g with test_walker, recording into rec; returns what it printed.
std::string capture_walk(const game_rec* g, recording& rec, int* result) {
  testing::internal::CaptureStdout();
  *result = test_walker.walk(g, [&rec](walker& w, int ply) {
    rec.calls.push_back(ply);
    rec.boards.push_back(w.pos().squares);
    return ply == rec.stop_at_ply ? rec.stop_result : 0;
  });
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Walker, MainLineCallsBackWithPlies) {
  recording rec;
  walk_fixture f({0x0B, 0x0B});
  int r = 0;
  EXPECT_EQ(capture_walk(f.g, rec, &r), "");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(rec.calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4", "e7e5"}));
  EXPECT_EQ(test_walker.move_index(), 10);
}

TEST(Walker, VariationReplacesTheLastMove) {
  recording rec;
  walk_fixture f({0x0B, 0xFF, 0x0D, 0x80, 0x0B});
  int r = 0;
  capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(rec.calls, (std::vector<int>{1, -1, 1, -2, 2}));
  EXPECT_EQ(rec.boards[1], after({"e2e4"}));  // variation start: still after 1.e4
  EXPECT_EQ(rec.boards[2], after({"f2f4"}));  // 1.f4 from the initial position
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4", "e7e5"}));
  EXPECT_EQ(test_walker.depth(), 0);
}

TEST(Walker, TwoVariationsInARowStartFromTheSamePosition) {
  recording rec;
  // 1.e4 (1.f4) (1.d4 d5) 1...e5
  walk_fixture f({0x0B, 0xFF, 0x0D, 0x80, 0xFF, 0x09, 0x09, 0x80, 0x0B});
  int r = 0;
  capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(rec.calls, (std::vector<int>{1, -1, 1, -2, -1, 1, 2, -2, 2}));
  EXPECT_EQ(rec.boards[2], after({"f2f4"}));
  EXPECT_EQ(rec.boards[5], after({"d2d4"}));
  EXPECT_EQ(rec.boards[6], after({"d2d4", "d7d5"}));
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4", "e7e5"}));
}

TEST(Walker, VariationAsFirstByteStartsOnePlyEarlier) {
  recording rec;
  walk_fixture f({0xFF, 0x0B, 0x80, 0x0B});
  int r = 0;
  capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, 0);
  // The variation opens before any move: its ply is 0 (Black's parity), so
  // list position 10 is generated for Black: e7e5.
  ASSERT_EQ(rec.calls, (std::vector<int>{-1, 0, -2, 1}));
  EXPECT_EQ(rec.boards[1], after({"e7e5"}));
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4"}));
}

TEST(Walker, Defects) {
  struct Case {
    std::vector<uint8_t> data;
    const char* message;
  };
  const Case cases[] = {
      {{0x0B, 0x80}, "game 17 (h=2, v=0): spurious variation-end marker\n"},
      {{0x00}, "game 17 (h=1, v=0): move number (-1) out of range\n"},
      {{0x0B, 0xFF, 0x0D, 0x7F}, "game 17 (h=2, v=1): move number (126) out of range\n"},
      // Black has 20 moves after 1.e4: position 20 is past the end of the list.
      {{0x0B, 0x15}, "game 17 (h=2, v=0): move number (20) out of range\n"},
  };
  for (const auto& c : cases) {
    recording rec;
    walk_fixture f(c.data);
    int r = 0;
    EXPECT_EQ(capture_walk(f.g, rec, &r), c.message);
    EXPECT_EQ(r, -1);
  }
}

TEST(Walker, OffBoardEntryIsADefect) {
  // White pawn on a5, kings apart, en-passant state 0: the generator lists an
  // en-passant entry with a destination off the board. It is never played.
  recording rec;
  walk_fixture f({0});
  f.g->start_board = board{};
  f.g->start_board[square_of(0, 4)] = pawn;
  f.g->start_board[square_of(4, 0)] = king;
  f.g->start_board[square_of(4, 7)] = king | black_flag;
  f.g->ep_file = 0;
  move_list_t list;
  int n = gen_moves(position{f.g->start_board, 0}, 0, list, test_log);
  int off = -1;
  for (int i = 0; i < n; ++i)
    if (move_off_board(list.entries[i])) off = i;
  ASSERT_GE(off, 0);
  f.g->moves[0] = static_cast<uint8_t>(off + 1);
  int r = 0;
  std::string out = capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "game 17 (h=1, v=0): move number (" + std::to_string(off) + ") out of range\n");
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(test_walker.pos().squares, f.g->start_board);
}

TEST(Walker, CallbackResultStopsTheWalk) {
  recording rec;
  rec.stop_at_ply = 3;
  rec.stop_result = 5;
  walk_fixture f({0x0B, 0x0B, 0x0B, 0x0B});
  int r = 0;
  capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(test_walker.result(), 5);
  EXPECT_EQ(rec.calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(test_walker.data_pos(), 3);
}

TEST(Walker, BlackToMoveStartsWithBlack) {
  recording rec;
  walk_fixture f({0x0B}, 2);
  f.g->start_board = after({"e2e4"});
  int r = 0;
  capture_walk(f.g, rec, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(rec.calls, (std::vector<int>{2}));
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4", "e7e5"}));
}

TEST(Walker, AnnotationBitIsReportedAndIgnoredForTheMove) {
  walk_fixture f({0x8B, 0x0B});
  std::vector<int> seen;
  int r = test_walker.walk(f.g, [&seen](walker& w, int) {
    seen.push_back(w.annotated());
    return 0;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(seen, (std::vector<int>{0x80, 0}));
}

TEST(Walker, DataEndingInsideVariationsRestoresTheMainLine) {
  recording rec;
  walk_fixture f({0x0B, 0x0B, 0xFF, 0x09, 0xFF, 0x0A});
  int r = 0;
  EXPECT_EQ(capture_walk(f.g, rec, &r), "");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(test_walker.depth(), 2);
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4", "e7e5"}));
}

TEST(Walker, DeepNestingNeedsNoCallStack) {
  // Hostile data: 60000 variation starts in a row, each opening before the
  // previous line's first move.
  std::vector<uint8_t> data(60000, 0xFF);
  data.insert(data.begin(), 0x0B);
  walk_fixture f(data);
  EXPECT_EQ(test_walker.walk(f.g), 0);
  EXPECT_EQ(test_walker.depth(), 60000);
  EXPECT_EQ(test_walker.pos().squares, after({"e2e4"}));
}

TEST(Walker, NoMovesLeavesTheStartPosition) {
  // A walk that played 1.e4 first, so that the position has to be set anew.
  walk_fixture before({0x0B});
  ASSERT_EQ(test_walker.walk(before.g), 0);
  ASSERT_EQ(test_walker.pos().squares, after({"e2e4"}));
  walk_fixture f({});
  EXPECT_EQ(test_walker.walk(f.g), 0);
  EXPECT_EQ(test_walker.pos().squares, initial_board);
}

TEST(MainLine, Comparison) {
  struct Case {
    std::vector<uint8_t> a, b;
    int equal;
  };
  const Case cases[] = {
      {{0x0B, 0xFF, 0x0D, 0x80, 0x8B}, {0x0B, 0x0B, 0x21}, 1},  // variation skipped, bit ignored
      {{0x0B, 0x0B}, {0x0B, 0x0C}, 0},
      {{0x0B}, {0x0B, 0x0C, 0x0D}, 1},  // prefix
      {{0x0B, 0xFF, 0x01, 0xFF, 0x02, 0x80, 0x80, 0xFF, 0x03, 0x80, 0x0C}, {0x0B, 0x0C}, 1},
      {{0x0B, 0xFF, 0x0D}, {0x0B, 0x0C}, 1},  // runs out inside a variation
      {{0x0C}, {0x0B}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(main_line_equal(c.a.data(), static_cast<int>(c.a.size()), c.b.data(),
                              static_cast<int>(c.b.size())),
              c.equal);
    EXPECT_EQ(main_line_equal(c.b.data(), static_cast<int>(c.b.size()), c.a.data(),
                              static_cast<int>(c.a.size())),
              c.equal);
  }
}

TEST(MainLine, NextMoveSkipsVariations) {
  const uint8_t data[] = {0xFF, 0x05, 0x80, 0xFF, 0x06, 0x80, 0x87, 0x08};
  const uint8_t* p = data;
  int left = sizeof data;
  EXPECT_EQ(next_main_line_move(&p, &left), 7);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(next_main_line_move(&p, &left), 8);
  EXPECT_EQ(next_main_line_move(&p, &left), -1);
}
