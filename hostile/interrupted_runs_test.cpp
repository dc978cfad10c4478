// Imports and merges killed (SIGKILL) at seeded random moments: the database
// still opens and passes the checker, keeps every game it held before, and
// counts only games written whole, each the game a complete run stores there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostile/fault_runs.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

constexpr unsigned kill_seed = 20261214;
constexpr int kills = 8;
// Copies of the sample games in the large inputs: long enough that a kill
// lands in the middle of the writing.
constexpr int big_copies = 125;

// Runs the program to its end once for the reference and for its duration,
// then kills it at `kills` moments spread over that duration (each at a seeded
// random place within its share), each time on the database as it was before.
void kill_at_random(const temp_dir& dir, const std::string& program,
                    const std::vector<std::string>& args, bool all_or_nothing) {
  const std::string db = dir.file("db");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  ASSERT_TRUE(before.opened);

  int status = -1;
  const long duration = timed_run_us(program, args, dir.path, &status);
  ASSERT_EQ(status, 0);
  const stored_db reference = read_stored(db);
  ASSERT_EQ(reference.problem, "");
  ASSERT_GT(reference.count, before.count);

  std::mt19937 random(kill_seed);
  std::uniform_real_distribution<double> within(0.0, 1.0);
  for (int k = 0; k < kills; ++k) {
    const long delay = static_cast<long>(duration * (k + within(random)) / kills);
    const std::string what = program + " killed after " + std::to_string(delay) + " us";
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    const int st = run_and_kill(program, args, dir.path, delay);
    EXPECT_TRUE(st == 0 || st == 128 + 9) << "status " << st;
    const stored_db after = expect_sound_after(db, before, reference, what);
    if (all_or_nothing) {
      EXPECT_TRUE(after.count == before.count || after.count == reference.count) << after.count;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

class interrupted : public ::testing::Test {
 protected:
  temp_dir dir;
  void SetUp() override { make_sample_db(dir.path, "db", 1); }
};

TEST_F(interrupted, pgn_import) {
  ASSERT_TRUE(write_file(dir.file("big.pgn"), sample_pgn(big_copies)));
  kill_at_random(dir, "rktext", {"-q", "-i", "big.pgn", "db"}, false);
}

TEST_F(interrupted, epd_import) {
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "big", big_copies));
  run_result r = run_program("rkpos", {"-q", "-e", "big.epd", "big"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  kill_at_random(dir, "rkpos", {"-q", "-i", "big.epd", "db"}, false);
}

TEST_F(interrupted, fast_merge) {
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "big", big_copies));
  kill_at_random(dir, "rkjoin", {"-q", "-o", "db", "big"}, true);
}

TEST_F(interrupted, slow_merge) {
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "big", big_copies));
  kill_at_random(dir, "rkjoin", {"-q", "-s", "-o", "db", "big"}, false);
}

}  // namespace
