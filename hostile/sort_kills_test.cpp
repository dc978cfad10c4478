// The sorter killed after each of its steps on disk, one run per step: the
// directory then holds the database as it was, or the sorted one complete, or
// a state the next run recognises (the original whole under its second name)
// and finishes; the checker names that state, and no game is ever lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hostile/fault_runs.h"
#include "rkbase/store/replace.h"
#include "rkbase/runtime/log.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

bool same(const db_files& a, const db_files& b) { return a.cbf == b.cbf && a.cbi == b.cbi; }

// Removes what an interrupted sort of db may have left beside it.
void remove_leftovers(const temp_dir& dir) {
  for (const char* f : {".db.new.cbf", ".db.new.cbi", ".db.old.cbf", ".db.old.cbi", ".db.replacing"})
    unlink(dir.file(f).c_str());
}

// Sorts a database of copies of the sample games, killed after each step.
void kill_after_each_step(int copies) {
  temp_dir dir;
  make_sample_db(dir.path, "db", copies);
  const std::string db = dir.file("db");
  const db_files start = save_db(db);

  write_limit counting;
  counting.step_count_file = dir.file("steps");
  limited_run whole = run_limited("rkorder", {"-q", "db"}, dir.path, counting);
  ASSERT_EQ(whole.status, 0) << whole.out;
  const db_files sorted = save_db(db);
  ASSERT_FALSE(same(start, sorted));
  const int steps = std::atoi(read_file(dir.file("steps")).c_str());
  ASSERT_GT(steps, 10);
  // Games whose keys are equal may change places when sorted again.
  ASSERT_EQ(run_limited("rkorder", {"-q", "db"}, dir.path, write_limit{}).status, 0);
  const db_files sorted_twice = save_db(db);

  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE("killed after step " + std::to_string(k) + " of " + std::to_string(steps));
    ASSERT_TRUE(restore_db(db, start));
    remove_leftovers(dir);
    write_limit kill;
    kill.kill_after_steps = k;
    limited_run r = run_limited("rkorder", {"-q", "db"}, dir.path, kill);
    EXPECT_EQ(r.status, 128 + 9) << r.out;

    log_sink sink;
    const replace_state state = replace_state_of(sink, db.c_str());
    const db_files now = save_db(db);
    switch (state) {
      case replace_state::none:
        EXPECT_TRUE(same(now, start) || same(now, sorted));
        break;
      case replace_state::copy_left:
      case replace_state::started:
        EXPECT_TRUE(same(now, start));
        break;
      case replace_state::switching:
        EXPECT_EQ(read_file(dir.file(".db.old.cbf")), start.cbf);
        EXPECT_EQ(read_file(dir.file(".db.old.cbi")), start.cbi);
        break;
      case replace_state::switched:
        EXPECT_TRUE(same(now, sorted));
        break;
    }

    // The checker names the state: it refuses a database whose sort must be
    // finished, and reads one that is whole.
    run_result check = run_program("rkverify", {"-q", "db"}, dir.path);
    const std::string message = replace_message(sink, "db", state);
    if (state == replace_state::none) {
      EXPECT_EQ(check.status, 0) << check.out;
    } else {
      // The paths in parentheses are the checker's own, relative to its folder.
      EXPECT_NE(check.out.find(message.substr(0, message.find(" ("))), std::string::npos)
          << check.out;
      if (state == replace_state::switching) {
        EXPECT_NE(check.out.find("\".db.old.cbf\" and \".db.old.cbi\""), std::string::npos)
            << check.out;
      }
      EXPECT_EQ(check.status, state == replace_state::copy_left ? 0 : 1) << check.out;
    }

    // The next sort finishes what was left and sorts: the sorted games, and
    // nothing of the interrupted run beside them.
    limited_run again = run_limited("rkorder", {"-q", "db"}, dir.path, write_limit{});
    EXPECT_EQ(again.status, 0) << again.out;
    const db_files after = save_db(db);
    EXPECT_TRUE(same(after, sorted) || same(after, sorted_twice));
    EXPECT_EQ(replace_state_of(sink, db.c_str()), replace_state::none);
    for (const char* f : {".db.new.cbf", ".db.new.cbi", ".db.old.cbf", ".db.old.cbi", ".db.replacing"})
      EXPECT_FALSE(file_exists(dir.file(f))) << f;
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(sort_kills, EveryStepLeavesAWholeDatabase) { kill_after_each_step(3); }

// The sorted copy is written a buffer at a time: a kill between two of its
// writes leaves a copy part written, which is never taken for the database.
TEST(sort_kills, EveryStepOfACopyWrittenInPartsLeavesAWholeDatabase) { kill_after_each_step(40); }

}  // namespace
