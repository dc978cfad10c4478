// The indexed duplicate search against the straightforward one: the main line
// it compares, the whole check on generated databases with either search, and
// the index's silent retreat when memory is short.
#include "rkbase/walk/duplicates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/walk/walker.h"
#include "rkverify/check_database.h"
#include "rkbase/walk/duplicates_index.h"
#include "rkverify/settings.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/db/dup_corpus.h"
#include "testsupport/seeded_random.h"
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
  seeded_random r{12345};
  const uint8_t bytes[] = {0x01, 0x02, 0x81, 0x82, 0xFF, 0xFF, 0x80, 0x80, 0x00};
  auto random_moves = [&]() {
    std::vector<uint8_t> m(static_cast<std::size_t>(random_between(r, 1, 9)));
    for (auto& b : m) b = bytes[random_below(r, static_cast<int>(sizeof bytes))];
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

// Runs f with standard output going to a new file opened for appending and
// returns what was written there. A duplicates file opened on /dev/stdout
// then appends to the same file, so that its lines stand among the checker's
// messages in the order they were flushed, as in a pipe.
template <typename F>
std::string appended_stdout(const std::string& path, F f) {
  EXPECT_TRUE(write_file(path, ""));
  std::FILE* file = std::fopen(path.c_str(), "a");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return "";
  std::fflush(stdout);
  const int saved = dup(1);
  EXPECT_GE(saved, 0);
  EXPECT_EQ(dup2(fileno(file), 1), 1);
  std::fclose(file);
  f();
  std::fflush(stdout);
  EXPECT_EQ(dup2(saved, 1), 1);
  close(saved);
  return read_file(path);
}

// What check_database printed, returned and wrote to its duplicates file, for
// a run over one or more databases.
struct check_run {
  std::string out;
  std::vector<int> results;
  std::string duplicates;
};

class DupSearchTest : public testing::Test {
 protected:
  log_sink sink;
  temp_dir dir;
  verify_options options;  // quiet as each test sets it; the rest set by check
  // Checks the databases dbs in turn with the given search, appending to the
  // duplicates file dup (made anew in dir; "/dev/stdout" as given).
  check_run check(const std::vector<std::string>& dbs, dup_search search, uint32_t first,
                  uint32_t last, const std::string& dup = "dup.txt") {
    const std::string path = dup[0] == '/' ? dup : dir.file(dup);
    if (dup[0] != '/') std::remove(path.c_str());
    options.duplicates = path.c_str();
    options.first = first;
    options.last = last;
    check_run run;
    run.out = appended_stdout(dir.file("stdout.txt"), [&] {
      for (const std::string& db : dbs)
        run.results.push_back(check_database(sink, &options, dir.file(db).c_str(), search));
    });
    if (dup[0] != '/') run.duplicates = read_file(path);
    options.duplicates = nullptr;
    return run;
  }
  check_run check(const std::string& db, dup_search search, uint32_t first, uint32_t last) {
    return check(std::vector<std::string>{db}, search, first, last);
  }
  // Runs both searches; returns the indexed one's run.
  check_run expect_same(const std::vector<std::string>& dbs, uint32_t first, uint32_t last,
                        const std::string& dup = "dup.txt") {
    SCOPED_TRACE(testing::PrintToString(dbs) + " " + std::to_string(first) + "-" +
                 std::to_string(last) + " " + dup);
    const check_run ref = check(dbs, dup_search::reference, first, last, dup);
    const check_run fast = check(dbs, dup_search::indexed, first, last, dup);
    EXPECT_EQ(fast.results, ref.results);
    EXPECT_EQ(fast.out, ref.out);
    EXPECT_EQ(fast.duplicates, ref.duplicates);
    return fast;
  }
  check_run expect_same(const std::string& db, uint32_t first, uint32_t last) {
    return expect_same(std::vector<std::string>{db}, first, last);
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
  const check_run fast = check("dense", dup_search::indexed, 1, 4294967295u);
  // The generated data reaches every kind of line the search writes.
  for (const char* marker : {" m= \n", " m< \n", " m> \n", " v= \n", " v< \n", " v> \n", " v~ \n"})
    EXPECT_NE(fast.duplicates.find(marker), std::string::npos) << marker;
  EXPECT_EQ(check("dense", dup_search::reference, 1, 4294967295u).duplicates, fast.duplicates);
}

// When memory runs short while the index is built, nothing is printed and no
// index comes back, whichever allocation fails; the checker then searches
// without one.
TEST_F(DupSearchTest, ShortMemoryLeavesNoIndexAndNoMessage) {
  dup_corpus_options o;
  o.games = 300;
  o.seed = 7;
  ASSERT_EQ(write_dup_corpus(dir.file("db"), o), "");
  game_db* db = db_open(sink, dir.file("db").c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  bool built = false;
  for (int ok = 0; ok < 5000 && !built; ok += ok < 40 ? 1 : 97) {
    const int failures = xalloc_failures_made();
    xalloc_fail_after(ok, 1);
    testing::internal::CaptureStdout();
    dup_index* x = dup_index_build(db, 1, db->count);
    const std::string out = testing::internal::GetCapturedStdout();
    const bool failed = xalloc_failures_made() != failures;
    xalloc_fail_after(0, 0);
    EXPECT_EQ(out, "") << ok;
    EXPECT_EQ(x == nullptr, failed) << ok;
    built = x != nullptr;
    dup_index_free(x);
  }
  EXPECT_TRUE(built);
  db_close(db);
}

// The runs the program's own tests used to compare: several databases into
// one duplicates file, a range, and the lines written to the standard output
// among the checker's messages.
TEST_F(DupSearchTest, DuplicatesFileAsComparingEveryPair) {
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

  expect_same(std::vector<std::string>{"big", "real"}, 1, 4294967295u);
  options.quiet = 1;
  expect_same("big", 500, 1700);
  options.quiet = 0;
  const check_run out = expect_same(std::vector<std::string>{"big"}, 1, 4294967295u, "/dev/stdout");
  EXPECT_NE(out.out.find(" m= \n"), std::string::npos) << out.out.substr(0, 200);
}

}  // namespace
