#include "rkbase/runtime/number.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, ValuesAndErrorPlace) {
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
    const parsed_number n = parse_number(c.text);
    EXPECT_EQ(n.value, c.value);
    if (c.error_at < 0)
      EXPECT_EQ(n.error_at, nullptr);
    else
      EXPECT_EQ(n.error_at, c.text + c.error_at);
  }
}

TEST(ParseNumber, EachResultIsItsOwn) {
  // The results are values: a later parse leaves an earlier result as it was.
  const char* bad = "x";
  const parsed_number first = parse_number(bad);
  const parsed_number second = parse_number("10");
  EXPECT_EQ(first.error_at, bad);
  EXPECT_EQ(second.value, 10);
  EXPECT_EQ(second.error_at, nullptr);
}

}  // namespace
