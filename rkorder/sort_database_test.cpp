// The sorter's steps in process, for failures a user cannot bring about from
// outside: memory running short.
#include "rkorder/sort_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkorder/reorganise.h"
#include "rkorder/settings.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

// Quiet options, so the captured output holds only error text; TearDown repeats
// xalloc_fail_after(0, 0), as the tests do after each failure, so an assertion that ends a test
// early leaves no fault armed.
struct SortDatabase : testing::Test {
  log_sink sink;
  temp_dir dir;
  order_options options;
  void SetUp() override { options.quiet = 1; }
  void TearDown() override { xalloc_fail_after(0, 0); }
};

}  // namespace

TEST_F(SortDatabase, ShortOfMemoryForTheKeysWritesNothing) {
  std::string name = dir.file("games");
  std::vector<fixture_game> games;
  // Even k gives "A-x", so games 1, 3, ..., 19 are A games and games 2, 4, ..., 20 are B games.
  for (int k = 0; k < 20; ++k) games.push_back(header_game(k % 2 ? "B-x" : "A-x"));
  ASSERT_EQ(write_fixture_db(name, games), "");
  // Snapshots of both files, compared after each failed call to show that nothing was written.
  const std::string cbf = read_file(name + ".cbf");
  const std::string cbi = read_file(name + ".cbi");
  // The places, the keys, then the merge's scratch array.
  for (int fail_at : {0, 1, 2}) {
    SCOPED_TRACE(fail_at);
    game_db* db = db_open(sink, name.c_str(), db_mode::read_write);
    ASSERT_NE(db, nullptr);
    xalloc_fail_after(fail_at, 1);
    testing::internal::CaptureStdout();
    uint32_t* order = nullptr;
    EXPECT_EQ(sort_index(sink, &options, db, "games", 1, 20, &order), -1);
    xalloc_fail_after(0, 0);
    EXPECT_EQ(order, nullptr);
    // Only the memory message appears because quiet hides "reading games".
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
    db_close(db);
    EXPECT_EQ(read_file(name + ".cbf"), cbf);
    EXPECT_EQ(read_file(name + ".cbi"), cbi);
  }
  // With memory the same call gives the order: the A games, then the B games.
  game_db* db = db_open(sink, name.c_str(), db_mode::read_write);
  ASSERT_NE(db, nullptr);
  uint32_t* order = nullptr;
  // The failing rounds used the default "ysrwb"; here White alone decides.
  options.keys = {"w", 0};
  ASSERT_EQ(sort_index(sink, &options, db, "games", 1, 20, &order), 0);
  // Equal keys keep their number order, so order[0] = 1, order[9] = 19, order[10] = 2 and
  // order[19] = 20.
  for (uint32_t k = 0; k < 20; ++k) EXPECT_EQ(order[k], k < 10 ? 2 * k + 1 : 2 * (k - 10) + 2) << k;
  std::free(order);
  db_close(db);
}

TEST_F(SortDatabase, NoMemoryForTheCopyKeepsTheDatabase) {
  std::string name = dir.file("games");
  ASSERT_EQ(write_fixture_db(name, {header_game("B-x"), header_game("A-x")}), "");
  const std::string cbf = read_file(name + ".cbf");
  const std::string cbi = read_file(name + ".cbi");
  // game 2 goes to place 1 and game 1 to place 2, so the two games swap.
  const uint32_t order[] = {2, 1};
  // The first allocation is the copy's record, the next the game record.
  for (int fail_at : {0, 1}) {
    SCOPED_TRACE(fail_at);
    game_db* db = db_open(sink, name.c_str(), db_mode::read_write);
    ASSERT_NE(db, nullptr);
    xalloc_fail_after(fail_at, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(write_sorted_copy(sink, &options, db, "games", 1, 2, order), -1);
    // The reorganising line is printed even with quiet set, then the memory message and the notice
    // that the database is unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "reorganizing the database\nmemory exhausted\ndatabase games is unchanged\n");
    xalloc_fail_after(0, 0);
    EXPECT_EQ(read_file(name + ".cbf"), cbf);
    EXPECT_EQ(read_file(name + ".cbi"), cbi);
    // No temporary ".games.new" files may be left in the directory.
    EXPECT_FALSE(file_exists(dir.file(".games.new.cbf")));
    EXPECT_FALSE(file_exists(dir.file(".games.new.cbi")));
  }
}
