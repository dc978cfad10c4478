/*
 * Tests range text parsing and clamping. range_first and range_last are checked one at a time,
 * including texts whose two halves are valid alone but form an invalid range. range_parse is then
 * checked to reject such pairs and leave its outputs untouched, and range_clamp is checked to cut
 * ranges to a database's game count.
 */
#include "rkbase/cli/range.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/runtime/log.h"

namespace {

TEST(Range, FirstAndLast) {
  struct Case {
    const char* text;
    uint32_t first;
    uint32_t last;
  };
  // Each half is judged alone here: "0-5" has an invalid start, "9-5" has two valid halves that
  // range_parse still rejects, and "" has no start but an open end.
  const Case cases[] = {
      {"12-40", 12, 40},
      {"7", 7, 7},
      {"-40", 1, 40},
      {"12-", 12, range_open_end},
      {"-", 1, range_open_end},
      {"0-5", 0, 5},
      {"9-5", 9, 5},
      {"5x", 0, 0},
      {"5-6-7", 5, 0},
      {"5-x", 5, 0},
      {"5-9x", 5, 0},
      {"--5", 1, 0},
      {"x", 0, 0},
      {"", 0, range_open_end},
      {"4294967295", 4294967295u, 4294967295u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(range_first(c.text), c.first);
    EXPECT_EQ(range_last(c.text), c.last);
  }
}

TEST(Range, ParseRejectsInvalidRanges) {
  log_sink sink;
  for (const char* text : {"0-5", "9-5", "5x", "5-6-7", "", "x-3", "3-0"}) {
    SCOPED_TRACE(text);
    // Sentinel values show that a rejected text leaves first and last unchanged.
    uint32_t first = 1, last = 4294967295u;
    testing::internal::CaptureStdout();
    EXPECT_EQ(range_parse(sink, text, &first, &last), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid range\n");
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 4294967295u);
  }
  uint32_t first = 1, last = 4294967295u;
  testing::internal::CaptureStdout();
  EXPECT_EQ(range_parse(sink, "5-5", &first, &last), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(last, 5u);
}

TEST(Range, ClampToDatabase) {
  struct Case {
    uint32_t first, last, count;
    uint32_t want_first, want_last, want_games;
  };
  // For 5-9 of 3 games, last drops to 3, then first 5 > 3 drops to 3, giving one game; with 0
  // games both become 0.
  const Case cases[] = {
      {2, 10, 3, 2, 3, 2},              // cut at the end
      {5, 9, 3, 3, 3, 1},               // beyond the end: the last game only
      {1, 4294967295u, 25, 1, 25, 25},  // all games
      {10, 1000, 25, 10, 25, 16},
      {1, 4294967295u, 0, 0, 0, 0},  // empty database: nothing
      {3, 3, 25, 3, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last) + " of " +
                 std::to_string(c.count));
    uint32_t first = c.first, last = c.last;
    EXPECT_EQ(range_clamp(&first, &last, c.count), c.want_games);
    EXPECT_EQ(first, c.want_first);
    EXPECT_EQ(last, c.want_last);
  }
}

}  // namespace
