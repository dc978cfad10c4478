/*
 * Tests quick_sort on sort_key records held in the record store. Each record's number field is set
 * to its starting index, so after a sort the numbers show where every record went. expect_sorted
 * then checks two things: each pair of neighbours compares in order under the key string, and the
 * numbers seen are exactly 0..n-1. SetUp gives each test a fresh store.
 */
#include "rkorder/quick_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rkorder/compare_keys.h"
#include "rkorder/record_store.h"
#include "rkorder/sort_key.h"

namespace {

struct QuickSort : testing::Test {
  void SetUp() override { ASSERT_EQ(store_init(sizeof(sort_key)), 0); }
  void TearDown() override { store_cleanup(); }

  // Fills records 0.. with (year, moves) pairs; number k identifies record k.
  void fill(const std::vector<std::pair<int, int>>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      // store_alloc returns the existing record when its block is already allocated, so a later
      // fill overwrites earlier values in place. Records past the new input's size keep their old
      // contents but lie outside the sorted range.
      auto* key = static_cast<sort_key*>(store_alloc(static_cast<int32_t>(k)));
      ASSERT_NE(key, nullptr);
      key->number = static_cast<uint32_t>(k);
      key->year = static_cast<uint16_t>(values[k].first);
      key->move_count = static_cast<uint16_t>(values[k].second);
    }
  }

  static const sort_key* record(std::size_t k) {
    return static_cast<const sort_key*>(store_ptr(static_cast<int32_t>(k)));
  }

  // The packed number field is copied out, never bound to a reference.
  static uint32_t offset_of(std::size_t k) {
    uint32_t v = record(k)->number;
    return v;
  }

  // Records are in order and hold every record given, each once.
  static void expect_sorted(std::size_t n, const char* keys) {
    std::vector<uint32_t> seen;
    for (std::size_t k = 0; k < n; ++k) {
      seen.push_back(offset_of(k));
      if (k > 0) {
        ASSERT_LE(compare_keys(record(k - 1), record(k), keys), 0) << "at " << k;
      }
    }
    // Sorting the collected numbers and matching them to 0..n-1 proves a permutation: a record
    // lost to a bad swap leaves a gap, and a copied one shows up twice.
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(seen[k], k);
  }
};

}  // namespace

TEST_F(QuickSort, SmallAndShapedInputs) {
  const std::vector<std::vector<std::pair<int, int>>> inputs = {
      {{5, 0}},
      {{2, 0}, {1, 0}},
      {{1, 0}, {2, 0}},
      {{3, 0}, {1, 0}, {2, 0}},
      {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
      {{9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}},
      {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
      {{2, 5}, {1, 9}, {2, 1}, {1, 1}, {2, 5}, {0, 0}},
  };
  for (const auto& in : inputs) {
    fill(in);
    // A one-record input gives lo == hi == 0, which quick_sort returns on at once.
    quick_sort(0, static_cast<int32_t>(in.size()) - 1, "yn");
    expect_sorted(in.size(), "yn");
  }
}

TEST_F(QuickSort, ManyRecordsOverSeveralBlocks) {
  std::mt19937 rng(1234);
  // A spread of 3 makes most years equal, so ties are decided by move count; 100000 makes them
  // mostly distinct.
  for (int spread : {3, 50, 100000}) {
    std::vector<std::pair<int, int>> in(5000);
    for (auto& v : in) v = {static_cast<int>(rng() % spread), static_cast<int>(rng() % 7)};
    fill(in);
    quick_sort(0, 4999, "yn");
    expect_sorted(5000, "yn");
  }
  // Sorted and reversed runs of the largest store size keep the stack within bounds.
  std::vector<std::pair<int, int>> up(62784), down(62784);
  for (int k = 0; k < 62784; ++k) {
    up[k] = {k % 30000, 0};
    down[k] = {30000 - k % 30000, 0};
  }
  testing::internal::CaptureStdout();
  fill(up);
  quick_sort(0, 62783, "y");
  expect_sorted(62784, "y");
  fill(down);
  quick_sort(0, 62783, "y");
  expect_sorted(62784, "y");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(QuickSort, PartOfTheStoreOnly) {
  fill({{9, 0}, {5, 0}, {4, 0}, {3, 0}, {0, 0}});
  // Only records 1..3 (years 5, 4, 3) are sorted; records 0 and 4 keep years 9 and 0.
  quick_sort(1, 3, "y");
  const int expected[] = {9, 3, 4, 5, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(record(k)->year, expected[k]) << k;
}

TEST_F(QuickSort, PrefixEqualNamesStayAPermutation) {
  // Under "w" a name equals every longer name it begins, which is no consistent
  // order; the sort must still end and keep every record once.
  const char* names[] = {"A-x", "Ab-x", "Abc-x", "Ab-y", "B-x", "Abd-x", "A-z", "Abcd-x", "B-y"};
  std::mt19937 rng(99);
  for (int round = 0; round < 20; ++round) {
    for (int32_t k = 0; k < 400; ++k) {
      auto* key = static_cast<sort_key*>(store_alloc(k));
      ASSERT_NE(key, nullptr);
      // Records are reused across rounds, so zeroing clears any longer name left from before.
      std::memset(key, 0, sizeof *key);
      key->number = static_cast<uint32_t>(k);
      const char* nm = names[rng() % 9];
      std::strcpy(key->players, nm);
      // For "Abc-x" white_len is 3 and black_start is 4.
      key->white_len = static_cast<uint16_t>(std::strchr(nm, '-') - nm);
      key->black_start = static_cast<uint16_t>(key->white_len + 1);
    }
    // Only the permutation is checked, since "w" gives no consistent order for these names.
    quick_sort(0, 399, "w");
    std::vector<uint32_t> seen;
    for (std::size_t k = 0; k < 400; ++k) seen.push_back(offset_of(k));
    std::sort(seen.begin(), seen.end());
    for (uint32_t k = 0; k < 400; ++k) ASSERT_EQ(seen[k], k);
  }
}
