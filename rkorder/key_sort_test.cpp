// The stable merge sort of key places: orders, ties, shapes of input, memory.
#include "rkorder/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkorder/compare_keys.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/seeded_random.h"

namespace {

// A key with a tidy players text and a year; the number is its place.
sort_key key_of(uint32_t number, const char* players, uint16_t year) {
  sort_key k;
  std::memset(&k, 0, sizeof k);
  k.number = number;
  std::strcpy(k.players, players);
  const char* dash = std::strchr(players, '-');
  k.white_len = static_cast<uint16_t>(dash ? dash - players : std::strlen(players));
  k.black_start = static_cast<uint16_t>(dash ? k.white_len + 1 : 0);
  k.year = year;
  return k;
}

std::vector<sort_key> keys_of_years(const std::vector<int>& years) {
  std::vector<sort_key> keys;
  for (std::size_t k = 0; k < years.size(); ++k)
    keys.push_back(key_of(static_cast<uint32_t>(k), "x", static_cast<uint16_t>(years[k])));
  return keys;
}

// The places 0 .. n - 1 after key_sort.
std::vector<uint32_t> sorted_places(const std::vector<sort_key>& keys, const char* letters) {
  std::vector<uint32_t> places(keys.size());
  for (std::size_t k = 0; k < places.size(); ++k) places[k] = static_cast<uint32_t>(k);
  log_sink sink;
  EXPECT_EQ(key_sort(sink, keys.data(), places.data(), places.size(), letters), 0);
  return places;
}

// What a stable sort must give: the standard library's stable sort under the
// same comparison.
std::vector<uint32_t> stable_reference(const std::vector<sort_key>& keys, const char* letters) {
  std::vector<uint32_t> places(keys.size());
  for (std::size_t k = 0; k < places.size(); ++k) places[k] = static_cast<uint32_t>(k);
  log_sink sink;
  std::stable_sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
    return compare_keys(sink, &keys[a], &keys[b], letters) < 0;
  });
  return places;
}

std::vector<int> counting(int from, int n, int step) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(from + k * step);
  return v;
}

}  // namespace

TEST(KeySort, SmallInputsByYear) {
  const struct {
    std::vector<int> years;
    std::vector<uint32_t> expected;
  } cases[] = {
      {{}, {}},
      {{5}, {0}},
      {{2, 1}, {1, 0}},
      {{1, 2}, {0, 1}},
      {{3, 1, 2}, {1, 2, 0}},
      // Equal years keep their order, also behind and before others.
      {{1, 1, 1, 1}, {0, 1, 2, 3}},
      {{2, 1, 2, 1, 0, 2}, {4, 1, 3, 0, 2, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(sorted_places(keys_of_years(c.years), "y"), c.expected);
}

TEST(KeySort, ShapesOfInputAcrossMerges) {
  // Sizes around the insertion size and far above it, so that merges of
  // unequal halves and the skipped merge of ordered halves are both taken.
  seeded_random rng{77};
  for (int n : {15, 16, 17, 33, 1000, 5001}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<int>> shapes = {
        counting(1, n, 1),                                 // sorted
        counting(n, n, -1),                                // reversed
        std::vector<int>(static_cast<std::size_t>(n), 7),  // all equal
    };
    std::vector<int> organ = counting(0, n, 1), few(static_cast<std::size_t>(n)),
                     spread(static_cast<std::size_t>(n)), appended = counting(1, n, 1);
    for (int k = n / 2; k < n; ++k) organ[static_cast<std::size_t>(k)] = n - k;
    for (auto& v : few) v = random_below(rng, 3);
    for (auto& v : spread) v = random_below(rng, 30000);
    // A sorted database with a few games appended at its end.
    for (int k = 0; k < 5 && k < n; ++k) appended[static_cast<std::size_t>(n - 1 - k)] = k * 3;
    for (auto* v : {&organ, &few, &spread, &appended}) shapes.push_back(*v);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      SCOPED_TRACE(s);
      const std::vector<sort_key> keys = keys_of_years(shapes[s]);
      EXPECT_EQ(sorted_places(keys, "y"), stable_reference(keys, "y"));
    }
  }
}

TEST(KeySort, TiesKeepTheirOrderUnderSeveralKeys) {
  // 3000 keys from few names and years: every run of equal keys must come
  // out in ascending place order, and the whole in key order.
  const char* names[] = {"B-x", "A-y", "A-x", "C", "B-x"};
  seeded_random rng{5};
  std::vector<sort_key> keys;
  for (uint32_t k = 0; k < 3000; ++k)
    keys.push_back(
        key_of(k, names[random_below(rng, 5)], static_cast<uint16_t>(random_below(rng, 4))));
  log_sink sink;
  for (const char* letters : {"wb", "yw", "b", ""}) {
    SCOPED_TRACE(letters);
    const std::vector<uint32_t> places = sorted_places(keys, letters);
    for (std::size_t k = 1; k < places.size(); ++k) {
      const int d = compare_keys(sink, &keys[places[k - 1]], &keys[places[k]], letters);
      ASSERT_LE(d, 0) << k;
      if (d == 0) {
        ASSERT_LT(places[k - 1], places[k]) << k;
      }
    }
  }
}

TEST(KeySort, NamesThatBeginOthersHaveOneOrder) {
  // Under "w" a name sorts before the longer names it begins; the year never
  // overrides that, so the result is the same from any starting order.
  const char* names[] = {"Abd-x", "A-z", "Ab-y", "Abc-x", "B-x", "A-x", "Abcd-x", "Ab-x"};
  const uint16_t years[] = {1990, 1980, 1970, 1960, 1950, 1985, 1940, 1975};
  std::vector<sort_key> keys;
  for (uint32_t k = 0; k < 8; ++k) keys.push_back(key_of(k, names[k], years[k]));
  const std::vector<std::string> expected = {"A-z",   "A-x",    "Ab-y",  "Ab-x",
                                             "Abc-x", "Abcd-x", "Abd-x", "B-x"};
  std::vector<uint32_t> start = {0, 1, 2, 3, 4, 5, 6, 7};
  do {
    std::vector<sort_key> shuffled;
    for (uint32_t p : start) shuffled.push_back(keys[p]);
    std::vector<std::string> got;
    for (uint32_t p : sorted_places(shuffled, "wy")) got.push_back(shuffled[p].players);
    ASSERT_EQ(got, expected);
  } while (std::next_permutation(start.begin(), start.begin() + 5));
}

TEST(KeySort, NoMemoryForTheScratchLeavesThePlaces) {
  const std::vector<sort_key> keys = keys_of_years(counting(100, 40, -1));
  std::vector<uint32_t> places(keys.size());
  for (std::size_t k = 0; k < places.size(); ++k) places[k] = static_cast<uint32_t>(k);
  const std::vector<uint32_t> before = places;
  log_sink sink;
  xalloc_fail_after(0, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(key_sort(sink, keys.data(), places.data(), places.size(), "y"), -1);
  xalloc_fail_after(0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
  EXPECT_EQ(places, before);
}
