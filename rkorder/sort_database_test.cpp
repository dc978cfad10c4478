// The sorter's steps in process, for failures a user cannot bring about from
// outside: memory running short, and a rename that fails half-way.
#include "rkorder/sort_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/store/db.h"
#include "rkorder/backup.h"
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
  EXPECT_EQ(sort_index(&options, db, "games", 1, 1000), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "memory exhausted\ntoo many games to sort (1000); only enough memory for 654\n");
  db_close(db);
  EXPECT_EQ(read_file(name + ".cbi"), cbi);
}

TEST_F(SortDatabase, NoMemoryForTheNameCopyKeepsTheDatabase) {
  std::string name = dir.file("games");
  ASSERT_EQ(write_fixture_db(name, {header_game("B-x"), header_game("A-x")}), "");
  game_db* db = db_open(name.c_str(), db_mode::read_write);
  ASSERT_NE(db, nullptr);
  xalloc_fail_after(0, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(reorganise_database(&options, &db), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
  ASSERT_NE(db, nullptr);
  db_close(db);
  EXPECT_TRUE(file_exists(name + ".cbf"));
  EXPECT_FALSE(file_exists(dir.file("backup.cbf")));
}

// A database whose index file lies in another directory that disappears
// before the rename: the games file is renamed, the index is not, and the
// games file must get its own name back.
TEST_F(SortDatabase, HalfDoneRenameIsUndone) {
  ASSERT_EQ(std::system(("mkdir " + dir.file("a") + " " + dir.file("b")).c_str()), 0);
  std::string games = dir.file("a/games");
  ASSERT_EQ(write_fixture_db(games, {header_game("A-x")}), "");
  ASSERT_EQ(std::rename((games + ".cbi").c_str(), dir.file("b/games.cbi").c_str()), 0);
  std::string cbf = read_file(games + ".cbf");

  game_db* db = static_cast<game_db*>(xalloc(sizeof(game_db)));
  db->games = file_open((games + ".cbf").c_str(), "r+b");
  db->index = file_open(dir.file("b/games.cbi").c_str(), "r+b");
  ASSERT_NE(db->index, nullptr);
  ASSERT_EQ(std::rename(dir.file("b").c_str(), dir.file("c").c_str()), 0);

  testing::internal::CaptureStdout();
  EXPECT_EQ(reorganise_database(&options, &db), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "error renaming file \"" + dir.file("b/games.cbi") + "\" to \"" +
                     dir.file("b/backup.cbi") + "\"\n");
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(read_file(games + ".cbf"), cbf);
  EXPECT_FALSE(file_exists(dir.file("a/backup.cbf")));
}

// When even the undo fails (a games file whose own name holds a dot cannot be
// given back by a rename within its directory), the user learns where the
// games are.
TEST_F(SortDatabase, FailedUndoPrintsTheRecoveryLines) {
  ASSERT_EQ(std::system(("mkdir " + dir.file("b")).c_str()), 0);
  std::string games = dir.file("my.games");
  ASSERT_EQ(write_fixture_db(dir.file("plain"), {header_game("A-x")}), "");
  ASSERT_EQ(std::rename(dir.file("plain.cbf").c_str(), (games + ".cbf").c_str()), 0);
  ASSERT_EQ(std::rename(dir.file("plain.cbi").c_str(), dir.file("b/my.cbi").c_str()), 0);

  game_db* db = static_cast<game_db*>(xalloc(sizeof(game_db)));
  db->games = file_open((games + ".cbf").c_str(), "r+b");
  db->index = file_open(dir.file("b/my.cbi").c_str(), "r+b");
  ASSERT_NE(db->index, nullptr);
  ASSERT_EQ(std::rename(dir.file("b").c_str(), dir.file("c").c_str()), 0);

  testing::internal::CaptureStdout();
  EXPECT_EQ(reorganise_database(&options, &db), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("file_rename(): new name contains dots!\n"), std::string::npos) << out;
  EXPECT_NE(out.find("errors... original database is in backup.cbf; use\n"), std::string::npos)
      << out;
  EXPECT_EQ(db, nullptr);
  EXPECT_TRUE(file_exists(dir.file("backup.cbf")));
}
