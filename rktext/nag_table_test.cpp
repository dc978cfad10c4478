#include "rktext/nag_table.h"

#include <gtest/gtest.h>

namespace {

// The lowest NAG meaning (kind, code), searched in the table itself.
int searched_nag(int kind, int code) {
  if (kind == symbol_none) return 0;
  for (int n = 1; n < nag_count; ++n)
    if (nag_table[n].kind == kind && nag_table[n].code == code) return n;
  return 0;
}

TEST(NagTable, LookupGivesTheLowestNagOfEverySymbol) {
  for (int kind = -1; kind <= 5; ++kind)
    for (int code = -2; code <= 300; ++code)
      ASSERT_EQ(nag_of_symbol(kind, code), searched_nag(kind, code)) << kind << " " << code;
}

TEST(NagTable, SymbolsWithoutANag) {
  const struct {
    int kind;
    int code;
    int nag;
  } cases[] = {
      {symbol_move_eval, 1, 1},      {symbol_move_eval, 5, 3},      {symbol_move_eval, 9, 30},
      {symbol_position_eval, 1, 18}, {symbol_position_eval, 4, 10}, {symbol_position_eval, 15, 7},
      {symbol_move_eval, 7, 0},      {symbol_move_eval, 8, 0},      {symbol_position_eval, 9, 0},
      {symbol_prefix, 1, 0},         {symbol_none, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nag_of_symbol(c.kind, c.code), c.nag) << c.kind << " " << c.code;
}

}  // namespace
