/*
 * Checks the damage helpers against a two-game database that SetUp writes fresh for each test:
 * game 1 has texts, three moves and a comment, and game 2 starts from a set-up position. Each test
 * applies one kind of damage and reads the result back through game_layout, index_entry or
 * game_read, expecting the exact offsets, stored values and return codes the helpers promise.
 */
#include "testsupport/db/damage.h"

#include <gtest/gtest.h>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

class Damage : public testing::Test {
 protected:
  log_sink sink;
  void SetUp() override {
    fixture_game a;
    a.players = "Aldo,J-Berg,K";
    a.source = "Open";
    a.moves = "e2e4! e7e5 g1f3";
    a.comments = {{0, 0, 0, "sharp"}};
    fixture_game b;
    b.fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    b.moves = "e2e4";
    ASSERT_EQ(write_fixture_db(db, {a, b}), "");
  }
  // game_read of game n: 0, -1 or -2; *g keeps what was read.
  int read_game(uint32_t n, game_rec* g) {
    game_db* d = nullptr;
    {
      log_silence silence(sink);
      d = db_open(sink, db.c_str(), db_mode::read_only);
    }
    // -9 lies outside game_read's results, so a failed open cannot pass for a read result.
    if (d == nullptr) return -9;
    g->number = n;
    // Whatever game_read prints is captured and discarded.
    testing::internal::CaptureStdout();
    int r = game_read(d, g);
    testing::internal::GetCapturedStdout();
    db_close(d);
    return r;
  }
  // dir is declared before db, so it already exists when db's initializer calls dir.file.
  temp_dir dir;
  std::string db = dir.file("games");
};

TEST_F(Damage, LayoutNamesEveryPartOfEveryGame) {
  std::vector<game_parts> p = game_layout(db);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].header, 0u);
  EXPECT_EQ(p[0].texts, 14u);
  // The texts are 13 bytes of players and 4 of source.
  EXPECT_EQ(p[0].moves - p[0].texts, 13u + 4u);
  EXPECT_EQ(p[0].comments - p[0].moves, 3u);
  EXPECT_EQ(p[0].start_block - p[0].comments, 11u);  // 255, codes, spare, "sharp", 255
  EXPECT_EQ(p[0].end, p[0].start_block);
  EXPECT_EQ(p[1].header, p[0].end);
  EXPECT_EQ(p[1].end - p[1].start_block, 33u);
  EXPECT_EQ(p[1].end, read_file(db + ".cbf").size());
}

TEST_F(Damage, HeaderFlipFailsTheChecksumUnlessFixed) {
  game_rec* g = game_new(sink);
  ASSERT_TRUE(damage_header(db, 1, 0, 0x05, false));
  EXPECT_EQ(read_game(1, g), -2);
  game_clear(g);
  ASSERT_TRUE(damage_header(db, 1, 0, 0x05, false));  // flipped back
  EXPECT_EQ(read_game(1, g), 0);
  game_clear(g);
  // Byte 12 holds the move count: once the checksum is refreshed, game 1's count of 2 reads back
  // as 2 ^ 5 = 7.
  ASSERT_TRUE(damage_header(db, 1, 12, 0x05, true));
  EXPECT_EQ(read_game(1, g), 0);
  EXPECT_EQ(g->move_count, 2 ^ 5);
  game_free(g);
}

TEST_F(Damage, FlippedMoveByteReadsBackFlipped) {
  std::vector<game_parts> p = game_layout(db);
  ASSERT_TRUE(damage_flip(db + ".cbf", p[0].moves + 1, 0x40));
  game_rec* g = game_new(sink);
  ASSERT_EQ(read_game(1, g), 0);
  ASSERT_EQ(g->moves_len, 3);
  // The bit flipped by damage_flip appears unchanged in the move data that game_read returns.
  EXPECT_EQ(g->moves[1], 0x0B ^ 0x40);
  game_free(g);
}

TEST_F(Damage, IndexEntriesAndCount) {
  uint32_t v = 0;
  ASSERT_TRUE(index_entry(db, 0, &v));
  // With two games, entry 0 holds 2 + 1.
  EXPECT_EQ(v, 3u);
  ASSERT_TRUE(damage_swap_entries(db, 1, 2));
  uint32_t e1 = 0, e2 = 0;
  ASSERT_TRUE(index_entry(db, 1, &e1) && index_entry(db, 2, &e2));
  // Game 2 lies after game 1, so after the swap entry 1 holds the larger value.
  EXPECT_GT(e1, e2);
  ASSERT_TRUE(damage_point_entry(db, 2, 100000));
  ASSERT_TRUE(index_entry(db, 2, &v));
  EXPECT_EQ(v, 100003u);
  ASSERT_TRUE(damage_set_count(db, 40));
  {
    log_silence silence(sink);
    EXPECT_EQ(db_open(sink, db.c_str(), db_mode::read_only), nullptr);  // 40 games need 42 entries
  }
  EXPECT_FALSE(damage_set_entry(db, 4, 0));  // entries 0..3 only
  EXPECT_FALSE(index_entry(db, 4, &v));
}

TEST_F(Damage, FilesCutAndEmptied) {
  const std::string cbf = db + ".cbf";
  const std::size_t size = read_file(cbf).size();
  EXPECT_FALSE(damage_truncate(cbf, size + 1));
  EXPECT_FALSE(damage_flip(cbf, size));
  // Into the start block of game 2 (its last 33 bytes).
  ASSERT_TRUE(damage_truncate(cbf, size - 2));
  EXPECT_EQ(read_file(cbf).size(), size - 2);
  game_rec* g = game_new(sink);
  // Game 2's header still lies inside the file and only its start block is cut, and game_read
  // reports -1.
  EXPECT_EQ(read_game(2, g), -1);
  game_free(g);
  ASSERT_TRUE(damage_zero_length(db + ".cbi"));
  EXPECT_TRUE(file_exists(db + ".cbi"));
  EXPECT_EQ(read_file(db + ".cbi"), "");
  EXPECT_FALSE(damage_zero_length(dir.file("missing.cbi")));
}

}  // namespace
