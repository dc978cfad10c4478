// The rules on positions the caller owns: a move taken back leaves the
// position exactly as it was, two positions worked on in turns give what each
// gives alone, and the list's messages go to the sink the caller chose.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/log.h"
#include "testsupport/db/plain_list_testing.h"

using namespace plain_reference;

namespace {

// Every entry of both sides' lists on boards of every kind (damaged values,
// crowded boards, played positions), played and taken back.
TEST(PositionValue, UndoRestoresEveryPositionExactly) {
  std::mt19937 rng(7);
  const std::vector<played_position> played = played_positions(rng, 20, 80);
  log_capture messages;
  log_sink log = capture_sink(&messages);
  int moves = 0;
  for (int round = 0; round < 2000; ++round) {
    const position start = draw_round_board(rng, round, played, 30, 40).pos;
    for (int side = 0; side < 2; ++side) {
      move_list_t list;
      const int n = gen_moves(start, side, list, log);
      for (int i = 0; i < n; ++i) {
        const move_entry& e = list.entries[static_cast<std::size_t>(i)];
        position p = start;
        const move_effects fx = make_move(p, e);
        if (move_off_board(e)) {
          EXPECT_EQ(fx.flags, move_refused);
          EXPECT_EQ(p.squares, start.squares);
          continue;
        }
        undo_move(p, e, fx);
        ASSERT_EQ(p.squares, start.squares) << "round " << round << " entry " << i;
        ASSERT_EQ(p.ep, start.ep) << "round " << round << " entry " << i;
        ++moves;
      }
    }
  }
  EXPECT_GT(moves, 20000);
}

// The flags make_move returns for each kind of move.
TEST(PositionValue, EffectsNameWhatTheMoveDid) {
  struct Case {
    const char* name;
    board b;
    int ep;
    move_entry e;
    int flags;
    uint8_t captured;
  };
  board castle = initial_board;
  castle[square_of(5, 0)] = empty;
  castle[square_of(6, 0)] = empty;
  board passing = initial_board;
  passing[square_of(4, 1)] = empty;
  passing[square_of(4, 4)] = pawn;
  passing[square_of(3, 6)] = empty;
  passing[square_of(3, 4)] = pawn | black_flag;
  board promoting{};
  promoting[square_of(0, 6)] = pawn;
  promoting[square_of(1, 7)] = rook | black_flag;
  const Case cases[] = {
      {"plain", initial_board, 0, {square_of(4, 1), square_of(4, 3), 0}, 0, empty},
      {"castling", castle, 3, {square_of(4, 0), square_of(6, 0), 0}, move_castle_king, empty},
      {"en passant", passing, 4, {square_of(4, 4), square_of(3, 5), 0}, move_en_passant, empty},
      {"capture and promotion", promoting, 0, {square_of(0, 6), square_of(1, 7), queen},
       move_capture | move_promotion, rook | black_flag},
  };
  for (const Case& c : cases) {
    position p{c.b, c.ep};
    const move_effects fx = make_move(p, c.e);
    EXPECT_EQ(fx.flags, c.flags) << c.name;
    EXPECT_EQ(fx.captured, c.captured) << c.name;
    EXPECT_EQ(fx.ep_before, c.ep) << c.name;
    undo_move(p, c.e, fx);
    EXPECT_EQ(p.squares, c.b) << c.name;
  }
}

// One ply of a random game on p: a legal move drawn with rng, played, and
// its SAN appended to text. False when the side has no legal move.
bool play_one(position& p, int ply, std::mt19937& rng, std::string& text, log_sink& log) {
  const int side = ply % 2 != 0 ? 0 : 1;
  move_list_t list;
  const int count = gen_moves(p, side, list, log);
  std::vector<move_entry> legal;
  for (int i = 0; i < count; ++i) {
    const move_entry& e = list.entries[static_cast<std::size_t>(i)];
    if (move_leaves_check(p, side, e) == 0) legal.push_back(e);
  }
  if (legal.empty()) return false;
  const move_entry e = legal[rng() % legal.size()];
  const move_effects fx = make_move(p, e);
  text += san_text(p, side, e, fx, log).c_str();
  text += ' ';
  return true;
}

// Random games, each on a position of its own, played in turns one ply at a
// time give the same moves and positions as each game played alone.
TEST(PositionValue, PositionsSideBySideDoNotMix) {
  log_capture unused;
  log_sink log = capture_sink(&unused);
  constexpr int games = 3;
  constexpr int plies = 80;
  std::vector<position> alone(games, initial_position);
  std::vector<std::string> alone_text(games);
  for (int k = 0; k < games; ++k) {
    std::mt19937 rng(static_cast<unsigned>(100 + k));
    for (int ply = 1; ply <= plies && play_one(alone[k], ply, rng, alone_text[k], log); ++ply) {
    }
  }
  std::vector<position> turns(games, initial_position);
  std::vector<std::string> turns_text(games);
  std::vector<std::mt19937> rngs;
  std::vector<bool> going(games, true);
  for (int k = 0; k < games; ++k) rngs.emplace_back(static_cast<unsigned>(100 + k));
  for (int ply = 1; ply <= plies; ++ply)
    for (int k = 0; k < games; ++k)
      if (going[k]) going[k] = play_one(turns[k], ply, rngs[k], turns_text[k], log);
  EXPECT_EQ(turns_text, alone_text);
  for (int k = 0; k < games; ++k) EXPECT_EQ(turns[k].squares, alone[k].squares);
  EXPECT_NE(alone_text[0], alone_text[1]);
}

// A list past 128 entries reports each dropped entry on the caller's sink
// and on no other.
TEST(PositionValue, OverflowMessagesGoToTheCallersSink) {
  position crowded{};
  for (int sq = 0; sq < 16; ++sq) crowded.squares[static_cast<std::size_t>(sq * 4 % 64)] = queen;
  crowded.squares[63] = king;
  log_capture mine;
  log_sink log = capture_sink(&mine);
  testing::internal::CaptureStdout();
  move_list_t list;
  const int n = gen_moves(crowded, 0, list, log);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(n, move_list_capacity);
  ASSERT_FALSE(mine.messages.empty());
  std::string expected;
  for (std::size_t i = 0; i < mine.messages.size(); ++i) expected += "movelist overflow!\n";
  EXPECT_EQ(mine.text, expected);
}

}  // namespace
