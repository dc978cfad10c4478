// The sorter's steps in process, for failures a user cannot bring about from
// outside: memory running short.
#include "rkorder/sort_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/store/db.h"
#include "rkorder/reorganise.h"
#include "rkorder/settings.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

struct SortDatabase : testing::Test {
  temp_dir dir;
  order_options options;
  void SetUp() override { options.quiet = 1; }
  void TearDown() override { xalloc_fail_after(0, 0); }
};

}  // namespace

TEST_F(SortDatabase, StoreShortOfMemoryReportsHowManyFit) {
  std::string name = dir.file("games");
  ASSERT_EQ(write_fixture_db(name, {header_game("B-x"), header_game("A-x")}), "");
  std::string cbi = read_file(name + ".cbi");
  game_db* db = db_open(name.c_str(), db_mode::read_write);
  ASSERT_NE(db, nullptr);
  // The store's two tables, then three 32 KB blocks of 218 records, then none.
  xalloc_fail_after(5, 1);
  testing::internal::CaptureStdout();
  uint32_t* order = nullptr;
  EXPECT_EQ(sort_index(&options, db, "games", 1, 1000, &order), -1);
  EXPECT_EQ(order, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "memory exhausted\ntoo many games to sort (1000); only enough memory for 654\n");
  db_close(db);
  EXPECT_EQ(read_file(name + ".cbi"), cbi);
}

TEST_F(SortDatabase, NoMemoryForTheCopyKeepsTheDatabase) {
  std::string name = dir.file("games");
  ASSERT_EQ(write_fixture_db(name, {header_game("B-x"), header_game("A-x")}), "");
  const std::string cbf = read_file(name + ".cbf");
  const std::string cbi = read_file(name + ".cbi");
  const uint32_t order[] = {2, 1};
  // The first allocation is the copy's record, the next the game record.
  for (int fail_at : {0, 1}) {
    SCOPED_TRACE(fail_at);
    game_db* db = db_open(name.c_str(), db_mode::read_write);
    ASSERT_NE(db, nullptr);
    xalloc_fail_after(fail_at, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(write_sorted_copy(&options, db, "games", 1, 2, order), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "reorganizing the database\nmemory exhausted\ndatabase games is unchanged\n");
    xalloc_fail_after(0, 0);
    EXPECT_EQ(read_file(name + ".cbf"), cbf);
    EXPECT_EQ(read_file(name + ".cbi"), cbi);
    EXPECT_FALSE(file_exists(dir.file(".games.new.cbf")));
    EXPECT_FALSE(file_exists(dir.file(".games.new.cbi")));
  }
}
