// The indexed duplicate search against the straightforward one: the main line
// it compares, the whole search on generated databases in the process and as
// the built program, and its silent retreat when memory is short.
#include "rkverify/duplicates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/runtime/alloc.h"
#include "rkbase/store/db.h"
#include "rkbase/walk/walker.h"
#include "rkverify/check_database.h"
#include "rkverify/duplicates_corpus.h"
#include "rkverify/duplicates_index.h"
#include "rkverify/settings.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

std::vector<uint8_t> main_line(const std::vector<uint8_t>& moves) {
  std::vector<uint8_t> out(moves.size());
  out.resize(static_cast<std::size_t>(
      dup_main_line(moves.data(), static_cast<int>(moves.size()), out.data())));
  return out;
}

TEST(DupMainLine, VariationsSkippedAnnotationBitDropped) {
  struct {
    std::vector<uint8_t> moves;
    std::vector<uint8_t> line;
  } cases[] = {
      {{0x0B, 0xFF, 0x0D, 0x80, 0x8B}, {0x0B, 0x0B}},
      {{0x0B, 0x0B, 0x21}, {0x0B, 0x0B, 0x21}},
      {{0xFF, 0x05, 0x80, 0x03}, {0x03}},  // a variation before the first move
      {{0x03, 0xFF, 0x05, 0xFF, 0x06, 0x80, 0x80, 0xFF, 0x07, 0x80, 0x04}, {0x03, 0x04}},
      {{0x03, 0xFF, 0x05, 0x04}, {0x03}},                    // left open: the line ends there
      {{0x03, 0xFF, 0x05, 0x80}, {0x03}},                    // ends right after a variation
      {{0x03, 0x80, 0x00, 0x04}, {0x03, 0x00, 0x00, 0x04}},  // defects read as move 0
      {{0xFF, 0x01, 0x80}, {}},
      {{0xFE}, {0x7E}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(main_line(c.moves), c.line) << testing::PrintToString(c.moves);
}

// Two main lines match exactly when one is the start of the other, which is
// what the index relies on: checked against the comparison itself on random
// move data full of variation markers.
TEST(DupMainLine, PrefixOrderAgreesWithMainLineEqual) {
  uint64_t s = 12345;
  auto next = [&s](int n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(n));
  };
  const uint8_t bytes[] = {0x01, 0x02, 0x81, 0x82, 0xFF, 0xFF, 0x80, 0x80, 0x00};
  auto random_moves = [&]() {
    std::vector<uint8_t> m(static_cast<std::size_t>(1 + next(9)));
    for (auto& b : m) b = bytes[next(static_cast<int>(sizeof bytes))];
    return m;
  };
  int equal = 0;
  for (int k = 0; k < 20000; ++k) {
    const std::vector<uint8_t> a = random_moves(), b = random_moves();
    const std::vector<uint8_t> la = main_line(a), lb = main_line(b);
    const std::size_t n = std::min(la.size(), lb.size());
    const bool prefix = std::equal(la.begin(), la.begin() + static_cast<long>(n), lb.begin());
    const int expected =
        main_line_equal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    ASSERT_EQ(prefix ? 1 : 0, expected)
        << testing::PrintToString(a) << " " << testing::PrintToString(b);
    equal += expected;
  }
  EXPECT_GT(equal, 1000);  // the random data meets both outcomes often
  EXPECT_LT(equal, 19000);
}

// Runs check_database in the process with the given search and returns what it
// printed, its result and the duplicates file it wrote.
struct check_run {
  std::string out;
  int result;
  std::string duplicates;
};

class DupSearchTest : public testing::Test {
 protected:
  temp_dir dir;
  verify_options options;  // quiet as each test sets it; the rest set by check
  check_run check(const std::string& db, bool reference, uint32_t first, uint32_t last) {
    const std::string dup = dir.file(reference ? "reference.txt" : "indexed.txt");
    std::remove(dup.c_str());
    options.duplicates = dup.c_str();
    options.first = first;
    options.last = last;
    options.reference_search = reference;
    testing::internal::CaptureStdout();
    const int r = check_database(&options, dir.file(db).c_str());
    check_run run{testing::internal::GetCapturedStdout(), r, read_file(dup)};
    options.duplicates = nullptr;
    return run;
  }
  void expect_same(const std::string& db, uint32_t first, uint32_t last) {
    SCOPED_TRACE(db + " " + std::to_string(first) + "-" + std::to_string(last));
    const check_run ref = check(db, true, first, last);
    const check_run fast = check(db, false, first, last);
    EXPECT_EQ(fast.result, ref.result);
    EXPECT_EQ(fast.out, ref.out);
    EXPECT_EQ(fast.duplicates, ref.duplicates);
  }
};

TEST_F(DupSearchTest, SameLinesAsComparingEveryPair) {
  struct {
    uint64_t seed;
    uint32_t games;
    int alphabet;
    bool cut_end;
    bool first_without_eco;
  } corpora[] = {
      {1, 400, 2, false, false}, {2, 400, 3, true, true},    {3, 300, 1, false, true},
      {4, 500, 4, true, false},  {5, 250, 2, true, true},    {6, 400, 6, false, false},
      {7, 1, 2, false, true},    {8, 2, 1, true, false},     {9, 350, 3, true, false},
      {10, 300, 2, false, true}, {11, 450, 3, false, false}, {12, 200, 5, true, true},
  };
  for (const auto& c : corpora) {
    dup_corpus_options o;
    o.seed = c.seed;
    o.games = c.games;
    o.alphabet = c.alphabet;
    o.cut_end = c.cut_end;
    o.first_without_eco = c.first_without_eco;
    o.damaged_per_mille = 30;
    ASSERT_EQ(write_dup_corpus(dir.file("db"), o), "");
    options.quiet = static_cast<int>(c.seed % 2);
    expect_same("db", 1, 4294967295u);
    if (c.games > 10) {
      expect_same("db", c.games / 3, c.games - c.games / 4);
      expect_same("db", 1, c.games / 2);
    }
  }
}

TEST_F(DupSearchTest, RealisticGamesAndEveryMarker) {
  dup_corpus_options o;
  o.games = 600;
  o.seed = 42;
  o.legal = true;
  ASSERT_EQ(write_dup_corpus(dir.file("legal"), o), "");
  options.quiet = 1;
  expect_same("legal", 1, 4294967295u);

  o.legal = false;
  o.seed = 43;
  o.cut_end = true;
  ASSERT_EQ(write_dup_corpus(dir.file("dense"), o), "");
  const check_run fast = check("dense", false, 1, 4294967295u);
  // The generated data reaches every kind of line the search writes.
  for (const char* marker : {" m= \n", " m< \n", " m> \n", " v= \n", " v< \n", " v> \n", " v~ \n"})
    EXPECT_NE(fast.duplicates.find(marker), std::string::npos) << marker;
  EXPECT_EQ(check("dense", true, 1, 4294967295u).duplicates, fast.duplicates);
}

// When memory runs short while the index is built, nothing is printed and no
// index comes back, whichever allocation fails; the checker then searches
// without one.
TEST_F(DupSearchTest, ShortMemoryLeavesNoIndexAndNoMessage) {
  dup_corpus_options o;
  o.games = 300;
  o.seed = 7;
  ASSERT_EQ(write_dup_corpus(dir.file("db"), o), "");
  game_db* db = db_open(dir.file("db").c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  bool built = false;
  for (int ok = 0; ok < 5000 && !built; ok += ok < 40 ? 1 : 97) {
    const int failures = alloc_failures;
    xalloc_fail_after(ok, 1);
    testing::internal::CaptureStdout();
    dup_index* x = dup_index_build(db, 1, db->count);
    const std::string out = testing::internal::GetCapturedStdout();
    const bool failed = alloc_failures != failures;
    xalloc_fail_after(0, 0);
    EXPECT_EQ(out, "") << ok;
    EXPECT_EQ(x == nullptr, failed) << ok;
    built = x != nullptr;
    dup_index_free(x);
  }
  EXPECT_TRUE(built);
  db_close(db);
}

class DupProgramTest : public testing::Test {
 protected:
  temp_dir dir;
  run_result run(const std::string& program, const std::vector<std::string>& args) {
    return run_program(std::string(RK_BIN_DIR) + "/" + program, args, dir.path);
  }
  // Runs the program and its every-pair build with the duplicates file dup;
  // both must print the same, end alike and leave the same file.
  void expect_same(const std::vector<std::string>& args, const std::string& dup) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::remove(dir.file(dup).c_str());
    const run_result ref = run("rkverify_reference", args);
    const std::string ref_dup = read_file(dir.file(dup));
    std::remove(dir.file(dup).c_str());
    const run_result fast = run("rkverify", args);
    EXPECT_EQ(fast.status, ref.status);
    // The banner names the program's build time, which may differ by a second.
    EXPECT_EQ(fast.out.substr(fast.out.find('\n') + 1), ref.out.substr(ref.out.find('\n') + 1));
    EXPECT_EQ(read_file(dir.file(dup)), ref_dup);
  }
};

TEST_F(DupProgramTest, DuplicatesFileAsComparingEveryPair) {
  dup_corpus_options o;
  o.games = 2000;
  o.seed = 2024;
  o.alphabet = 4;
  o.cut_end = true;
  ASSERT_EQ(write_dup_corpus(dir.file("big"), o), "");
  o.games = 1500;
  o.seed = 99;
  o.legal = true;
  o.damaged_per_mille = 10;
  o.first_without_eco = true;
  ASSERT_EQ(write_dup_corpus(dir.file("real"), o), "");

  expect_same({"-d", "dup.txt", "big", "real"}, "dup.txt");
  expect_same({"-q", "-d", "dup.txt", "-r", "500-1700", "big"}, "dup.txt");
  // Written to the standard output, the lines stand among the checker's
  // messages exactly where the every-pair search puts them.
  expect_same({"-d", "/dev/stdout", "big"}, "none");
}

}  // namespace
