#include "rkbase/store/append.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "testsupport/db/store_testing.h"

namespace {

// Appends three games to a new database, counting each or leaving the count to
// the caller; the games file and index bytes come out the same, the count on
// disk differs until the caller writes it.
TEST_F(StoreTest, AppendCountsEachGameOrLeavesTheCountToTheCaller) {
  std::string cbf_each, cbi_each;
  for (const append_count when : {append_count::each_game, append_count::by_caller}) {
    temp_dir d;
    const std::string name = d.file("games");
    game_db* db = db_create(sink, name.c_str());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_append_begin(db, nullptr), 0);
    game_rec* g = game_new(sink);
    for (uint32_t n = 1; n <= 3; ++n) {
      game_clear(g);
      fill_game(g, 99, std::string(n, 'm'), "");
      ASSERT_EQ(db_append_game(db, g, when), 0);
      EXPECT_EQ(g->number, n);
      EXPECT_EQ(db->count, n);
      const uint32_t on_disk = when == append_count::each_game ? n : 0;
      EXPECT_EQ(read_file(name + ".cbi").substr(0, 4), be32(on_disk + 1));
    }
    game_free(g);
    if (when == append_count::by_caller) {
      ASSERT_EQ(index_write_count(db), 0);
      EXPECT_EQ(read_file(name + ".cbf"), cbf_each);
      EXPECT_EQ(read_file(name + ".cbi"), cbi_each);
    }
    db_close(db);
    cbf_each = read_file(name + ".cbf");
    cbi_each = read_file(name + ".cbi");
  }
}

// What is in the files when an append returns: for a database, the game and
// its index entry (so that a kill after it loses nothing the count will
// name); for a hidden copy, possibly nothing yet, and everything once the
// count is written. Both come out byte for byte the same.
TEST_F(StoreTest, AGameIsInTheFilesBeforeTheCountUnlessTheDatabaseIsHidden) {
  std::string cbf_shown, cbi_shown;
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    temp_dir d;
    const std::string name = d.file("games");
    game_db* db = db_create(sink, name.c_str());
    ASSERT_NE(db, nullptr);
    db->hidden = hidden;
    ASSERT_EQ(db_append_begin(db, nullptr), 0);
    game_rec* g = game_new(sink);
    for (uint32_t n = 1; n <= 3; ++n) {
      game_clear(g);
      fill_game(g, 99, std::string(10 * n, 'm'), "");
      ASSERT_EQ(db_append_game(db, g, append_count::by_caller), 0);
      const std::string cbf_now = read_file(name + ".cbf");
      const std::string cbi_now = read_file(name + ".cbi");
      if (hidden) {
        EXPECT_EQ(cbf_now, "");
        EXPECT_EQ(cbi_now.size(), 8u);
      } else {
        EXPECT_EQ(static_cast<long>(cbf_now.size()), file_tell(db->games));
        ASSERT_EQ(cbi_now.size(), 4u * (n + 2));
        EXPECT_EQ(cbi_now.substr(4 * (n + 1)), be32(static_cast<uint32_t>(cbf_now.size()) + n + 2));
      }
      EXPECT_EQ(cbi_now.substr(0, 4), be32(1));
    }
    game_free(g);
    ASSERT_EQ(index_write_count(db), 0);
    if (!hidden) {
      cbf_shown = read_file(name + ".cbf");
      cbi_shown = read_file(name + ".cbi");
    } else {
      EXPECT_EQ(read_file(name + ".cbf"), cbf_shown);
      EXPECT_EQ(read_file(name + ".cbi"), cbi_shown);
    }
    db_close(db);
  }
}

TEST_F(StoreTest, AppendBeginsAfterTheLastGameOrNotAtAll) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  fill_game(g, 1, "abcd", "");
  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  const uint32_t end = static_cast<uint32_t>(file_tell(db->games));
  ASSERT_EQ(file_seek(db->games, 3), 0);
  uint32_t at = 0;
  EXPECT_EQ(db_append_begin(db, &at), 0);
  EXPECT_EQ(at, end);
  EXPECT_EQ(file_tell(db->games), static_cast<long>(end));

  // An end entry inside the last game.
  ASSERT_EQ(index_write_entry(db, 2, end - 1), 0);
  at = 7;
  int r = 0;
  std::string out = output_of([&] { r = db_append_begin(db, &at); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(at, 7u);
  EXPECT_EQ(out, "index file \"" + cbi() + "\" is damaged\n");
  game_free(g);
  db_close(db);
}

TEST_F(StoreTest, FailedAppendKeepsCountAndPlaceForTheNextGame) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  fill_game(g, 1, "first", "");
  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  const std::string index = read_file(cbi());
  const long end = file_tell(db->games);

  // A games file that refuses writes.
  file_handle* writable = db->games;
  db->games = file_open(sink, cbf().c_str(), "rb");
  ASSERT_NE(db->games, nullptr);
  ASSERT_EQ(file_seek(db->games, end), 0);
  game_clear(g);
  fill_game(g, 1, "second", "");
  int r = 0;
  std::string out = output_of([&] { r = db_append_game(db, g, append_count::each_game); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "error writing file \"" + cbf() + "\"\n");
  EXPECT_EQ(db->count, 1u);
  EXPECT_EQ(file_tell(db->games), end);
  EXPECT_EQ(read_file(cbi()), index);
  file_close(db->games);
  db->games = writable;

  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  EXPECT_EQ(g->number, 2u);
  EXPECT_EQ(index_game_offset(db, 2), static_cast<uint32_t>(end));
  game_free(g);
  db_close(db);
}

// The index holds offset + n + 1 in 32 bits: a game whose end would need
// more is refused, naming the limit, and the database stays as it was; a game
// that ends just inside it is stored. The games file is sparse up to there.
TEST_F(StoreTest, AGameThatWouldPassTheFourGibLimitIsRefused) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  fill_game(g, 1, "first", "");
  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  // Game 2 begins 100 bytes before the highest end its entry (3) can hold.
  const uint32_t highest_end = index_no_offset - 3 - 1 - 1;
  const uint32_t start = highest_end - 100;
  ASSERT_TRUE(index_entry_fits(3, highest_end));
  ASSERT_FALSE(index_entry_fits(3, uint64_t{highest_end} + 1));
  ASSERT_EQ(index_write_entry(db, 2, start), 0);
  uint32_t at = 0;
  ASSERT_EQ(db_append_begin(db, &at), 0);
  ASSERT_EQ(at, start);
  const std::string index = read_file(cbi());

  game_clear(g);
  fill_game(g, 1, std::string(120, 'm'), "");
  int r = 0;
  const std::string out = output_of([&] { r = db_append_game(db, g, append_count::each_game); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "game 2: \"" + cbf() + "\" would pass the 4 GiB limit of a games file\n");
  EXPECT_EQ(db->count, 1u);
  EXPECT_EQ(read_file(cbi()), index);
  EXPECT_EQ(file_tell(db->games), static_cast<long>(start));

  game_clear(g);
  fill_game(g, 1, std::string(20, 'm'), "");
  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  EXPECT_EQ(db->count, 2u);
  EXPECT_EQ(index_game_offset(db, 2), start);
  EXPECT_LE(index_game_offset(db, 3), highest_end);
  game_free(g);
  db_close(db);
}

}  // namespace
