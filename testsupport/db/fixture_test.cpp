/*
 * Checks that encode_moves turns coordinate moves into list-position bytes with annotation and
 * variation markers and reports moves that are not in the list. Also checks that write_fixture_db
 * writes games that read back with their header fields, comment length, set-up position and moves.
 */
#include "testsupport/db/fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "testsupport/tmpdir.h"

TEST(Fixture, MovesBecomeListPositions) {
  std::string err;
  // 1.e4 e5 from the initial position: list position 10 for both sides.
  EXPECT_EQ(encode_moves(initial_board, 1, 0, "e2e4! e7e5", &err),
            (std::vector<uint8_t>{0x8B, 0x0B}));
  EXPECT_EQ(err, "");
  // 1.e4 (1.f4) e5, as the walker's own example.
  EXPECT_EQ(encode_moves(initial_board, 1, 0, "e2e4 ( f2f4 ) e7e5", &err),
            (std::vector<uint8_t>{0x0B, 0xFF, 0x0D, 0x80, 0x0B}));
  // e2e5 is not a pawn move in the initial list, so a description is appended to err.
  encode_moves(initial_board, 1, 0, "e2e5", &err);
  EXPECT_NE(err, "");
}

TEST(Fixture, DatabaseReadsBackAsDescribed) {
  temp_dir dir;
  fixture_game a;
  a.players = "Aldo,J-Berg,K";
  a.source = "Open 1993";
  a.year = 1993;
  a.result = 2;
  a.eco = "B20/3";
  a.moves = "e2e4! c7c5 g1f3";
  a.comments = {{0, 0, 0, "sharp"}};
  fixture_game b;
  b.fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40";
  b.moves = "e8d7 e2e4";
  b.deleted = true;
  ASSERT_EQ(write_fixture_db(dir.file("games"), {a, b}), "");

  log_sink sink;
  game_db* db = db_open(sink, dir.file("games").c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->count, 2u);
  game_rec* g = game_new(sink);
  walker w(sink);
  g->number = 1;
  ASSERT_EQ(game_read(db, g), 0);
  EXPECT_STREQ(g->players, "Aldo,J-Berg,K");
  EXPECT_EQ(g->year, 1993);
  EXPECT_EQ(g->eco_letter, 'B');
  EXPECT_EQ(g->eco_number, 20);
  EXPECT_EQ(g->eco_sub, 3);
  // Three plies from ply 1 span move numbers 1 and 2.
  EXPECT_EQ(g->move_count, 2);
  EXPECT_EQ(g->comments_len, 11);
  EXPECT_EQ(w.walk(g), 0);
  game_clear(g);
  g->number = 2;
  ASSERT_EQ(game_read(db, g), 0);
  // Black to move at move 40 gives start ply 2 × 40.
  EXPECT_EQ(g->start_ply, 80);
  EXPECT_TRUE(g->header[10] & 0x80);
  EXPECT_EQ(w.walk(g), 0);
  // After 40...Kd7 41.e4, White's pawn stands on e4.
  EXPECT_EQ(w.pos().squares[square_of(4, 3)], pawn);
  game_free(g);
  db_close(db);
}
