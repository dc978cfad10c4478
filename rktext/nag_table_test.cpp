/*
 * Checks the NAG tables against themselves: the lookup against a plain search of nag_table, each
 * import fate against that lookup, and the extension names at the ends and gaps of their ranges.
 */
#include "rktext/nag_table.h"

#include <gtest/gtest.h>

namespace {

// The lowest NAG meaning (kind, code), searched in the table itself.
int searched_nag(int kind, int code) {
  // Entries without a symbol have kind and code 0 (NAG 9 among them), so without this guard the
  // search would return 9 for (symbol_none, 0) where the lookup returns 0.
  if (kind == symbol_none) return 0;
  for (int n = 1; n < nag_count; ++n)
    if (nag_table[n].kind == kind && nag_table[n].code == code) return n;
  return 0;
}

TEST(NagTable, LookupGivesTheLowestNagOfEverySymbol) {
  // Kinds -1..5 and codes -2..300 run past both ends of the lookup's 4 by 256 bounds, where it
  // must return 0, as the search finds nothing there.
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

// NAG 20 folds because 18 has the same symbol (position evaluation 1) and is lower; 39 folds into
// 36 and 139 into 136 the same way.
TEST(NagTable, ImportFateOfEveryNag) {
  const struct {
    int nag;
    nag_fate fate;
  } cases[] = {
      {1, nag_fate::stored},   {6, nag_fate::stored},  {7, nag_fate::stored},
      {8, nag_fate::folded},   {9, nag_fate::dropped}, {10, nag_fate::stored},
      {11, nag_fate::folded},  {12, nag_fate::folded}, {20, nag_fate::folded},
      {22, nag_fate::dropped}, {36, nag_fate::stored}, {39, nag_fate::folded},
      {139, nag_fate::folded},
  };
  for (const auto& c : cases) EXPECT_EQ(nag_import_fate(c.nag), c.fate) << c.nag;
  // Stored as itself exactly when the export writes that NAG back.
  for (int n = 1; n < nag_count; ++n) {
    const nag_entry& e = nag_table[n];
    EXPECT_EQ(nag_import_fate(n) == nag_fate::stored,
              e.kind != symbol_none && nag_of_symbol(e.kind, e.code) == n)
        << n;
  }
}

TEST(NagTable, NamesOfCommonNagsBeyondTheTable) {
  EXPECT_STREQ(nag_extension_name(146), "novelty");
  EXPECT_STREQ(nag_extension_name(140), "with the idea");
  EXPECT_STREQ(nag_extension_name(220), "diagram");
  EXPECT_STREQ(nag_extension_name(255), "without");
  for (int n : {0, 1, 139, 147, 200, 219, 237, 256, 1000})
    EXPECT_EQ(nag_extension_name(n), nullptr) << n;
}

}  // namespace
