#include "rkbase/runtime/number.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, ValuesAndErrorState) {
  struct Case {
    const char* text;
    int32_t value;
    int error_at;  // offset of the offending character, -1 for no error
  };
  const Case cases[] = {
      {"123", 123, -1},
      {"-12", 12, -1},  // the sign is skipped and does not change the value
      {"+7", 7, -1},
      {"12a", 12, 2},  // the value so far, error at the letter
      {"", 0, 0},      // empty: error at the text itself
      {"-", 0, -1},    // only a sign: no error
      {"+", 0, -1},
      {"--1", 0, 1},  // one sign only
      {"1 2", 1, 1},
      {"2147483647", 2147483647, -1},
      {"4294967295", -1, -1},  // wraps as a 32-bit value
      {"298", 298, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_number(c.text), c.value);
    if (c.error_at < 0) {
      EXPECT_EQ(number_error, 0);
      EXPECT_EQ(number_error_at, nullptr);
    } else {
      EXPECT_NE(number_error, 0);
      EXPECT_EQ(number_error_at, c.text + c.error_at);
    }
  }
}

TEST(ParseNumber, EveryParseResetsTheError) {
  parse_number("x");
  ASSERT_NE(number_error, 0);
  EXPECT_EQ(parse_number("10"), 10);
  EXPECT_EQ(number_error, 0);
  EXPECT_EQ(number_error_at, nullptr);
}

}  // namespace
