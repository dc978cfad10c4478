// Runs of index entries read and written at once give what the entry-by-entry
// calls give: the same offsets, the same messages, the same file bytes.
#include "rkbase/store/index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/store/db.h"
#include "testsupport/db/store_testing.h"

namespace {

constexpr uint32_t games = 2 * index_run_entries + 300;  // runs: full, full, part

class IndexRuns : public StoreTest {
 protected:
  // A database of `games` games of 3 bytes each, with its index.
  game_db* open_fixture() {
    std::string index = be32(games + 1);
    for (uint32_t n = 1; n <= games + 1; ++n) index += be32(3 * (n - 1) + n + 1);
    EXPECT_TRUE(write_file(cbi(), index));
    EXPECT_TRUE(write_file(cbf(), std::string(3 * games, 'g')));
    return db_open(sink, base().c_str(), db_mode::read_write);
  }
};

TEST_F(IndexRuns, ReadGivesTheOffsetsAndMessagesOfSingleReads) {
  game_db* db = open_fixture();
  ASSERT_NE(db, nullptr);
  // Whole runs, a run cut by the end of the index, and entries past it.
  const struct {
    uint32_t first;
    uint32_t n;
  } cases[] = {{1, games + 1}, {5, 1}, {games - 10, 11}, {games - 1, 2000}, {games + 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<uint32_t> one_by_one(c.n);
    const std::string single = output_of([&] {
      for (uint32_t i = 0; i < c.n; ++i) one_by_one[i] = index_game_offset(db, c.first + i);
    });
    std::vector<uint32_t> runs(c.n, 7);
    const std::string run = output_of([&] { index_read_offsets(db, c.first, c.n, runs.data()); });
    EXPECT_EQ(runs, one_by_one);
    EXPECT_EQ(run, single);
  }
  EXPECT_EQ(index_game_offset(db, games + 1), 3 * games);
  db_close(db);
}

TEST_F(IndexRuns, WriteGivesTheBytesOfSingleWrites) {
  game_db* db = open_fixture();
  ASSERT_NE(db, nullptr);
  std::vector<uint32_t> offsets(games - 7);
  for (uint32_t i = 0; i < offsets.size(); ++i) offsets[i] = 1000 + 17 * i;
  for (uint32_t i = 0; i < offsets.size(); ++i)
    ASSERT_EQ(index_write_entry(db, 9 + i, offsets[i]), 0);
  const std::string single = read_file(cbi());

  // Back to the fixture's entries, then the same offsets in runs.
  db_close(db);
  db = open_fixture();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(index_write_offsets(db, 9, static_cast<uint32_t>(offsets.size()), offsets.data()), 0);
  EXPECT_EQ(read_file(cbi()), single);
  // Past the end the file grows as it does entry by entry.
  EXPECT_EQ(index_write_offsets(db, games + 2, 2, offsets.data()), 0);
  EXPECT_EQ(read_file(cbi()).size(), 4u * (games + 4));
  db_close(db);
}

}  // namespace
