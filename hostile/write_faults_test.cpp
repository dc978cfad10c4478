// Every writing program run on a full disk: a file-size limit stops its writes
// at a cut point, and the cut points step through the whole of what the run
// writes. After each run the database opens, counts exactly the games that
// were written whole (every one reads and replays, and is the game a complete
// run stores there), keeps every game it held before, and passes the checker;
// the program ends with one of its statuses after saying that a write failed.
// The sorter leaves either the sorted database or its whole backup and the
// recovery lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hostile/fault_runs.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

constexpr const char* write_failed = "error writing file";

// Limits from first to last: every k-th byte (about `steps` of them) and, for
// each boundary in range, the boundary itself and the byte before it.
std::vector<long> cut_points(long first, long last, const std::vector<long>& boundaries, long steps) {
  std::set<long> points = {first, last, last + 1};
  const long k = std::max(1L, (last - first) / steps);
  for (long p = first; p <= last; p += k) points.insert(p);
  for (long b : boundaries) {
    if (b >= first && b <= last) {
      points.insert(b);
      points.insert(b - 1);
    }
  }
  return {points.begin(), points.end()};
}

std::vector<long> game_ends(const stored_db& s, uint32_t from) {
  std::vector<long> ends;
  for (uint32_t i = from; i < s.offsets.size(); ++i) ends.push_back(s.offsets[i]);
  return ends;
}

// Games a writer that appends one game after another (game, then its index
// entry, stopping at the first failure) can store before the limit stops it,
// when the files had the sizes cbf0 and cbi0: a write within a file's old size
// never fails, one that grows the file beyond the limit always does.
uint32_t games_that_fit(const stored_db& before, const stored_db& reference, long limit, long cbf0,
                        long cbi0) {
  uint32_t n = before.count;
  for (uint32_t j = before.count + 1; j <= reference.count; ++j) {
    const long game_end = reference.offsets[j];
    const long entry_end = 4L * (j + 2);
    if (game_end > std::max(limit, cbf0) || entry_end > std::max(limit, cbi0)) break;
    n = j;
  }
  return n;
}

// A program that appends to the database "db" in dir, and what it may exit with.
struct writer {
  std::string program;
  std::vector<std::string> args;
  std::vector<int> statuses;  // documented statuses of a run that could not write everything
  bool all_or_nothing = false;  // the fast merge enters a source whole or not at all
};

// Runs w at every cut point. With slack, the games file first gets bytes past
// the end of its last game (as a failed write leaves them) so that the games
// are written within the file's size and the limit falls on the index instead.
void run_cut_points(const temp_dir& dir, const writer& w, bool slack, long steps) {
  const std::string db = dir.file("db");
  db_files start = save_db(db);
  const stored_db before = read_stored(db);
  ASSERT_TRUE(before.opened);
  ASSERT_EQ(before.problem, "");

  run_result full = run_program(w.program, w.args, dir.path);
  ASSERT_EQ(full.status, 0) << full.out;
  const stored_db reference = read_stored(db);
  const db_files complete = save_db(db);
  ASSERT_GT(reference.count, before.count);
  ASSERT_EQ(reference.problem, "");

  if (slack) start.cbf.append(complete.cbf.size() + 1000 - start.cbf.size(), '\xA5');
  const long cbf0 = static_cast<long>(start.cbf.size());
  const long cbi0 = static_cast<long>(start.cbi.size());
  std::vector<long> limits;
  if (slack) {
    std::vector<long> entry_ends;
    for (uint32_t j = before.count + 1; j <= reference.count; ++j) entry_ends.push_back(4L * (j + 2));
    limits = cut_points(cbi0, static_cast<long>(complete.cbi.size()), entry_ends, steps);
  } else {
    limits = cut_points(cbf0, static_cast<long>(complete.cbf.size()),
                        game_ends(reference, before.count), steps);
  }

  for (long limit : limits) {
    const std::string what = w.program + " with files limited to " + std::to_string(limit) +
                             " bytes" + (slack ? " (games file with slack)" : "");
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_with_file_limit(w.program, w.args, dir.path, limit);
    ASSERT_LT(r.status, 128) << "ended by a signal\n" << r.out;
    const stored_db after = expect_sound_after(db, before, reference, what);

    uint32_t expected;
    if (w.all_or_nothing) {
      const bool fits = static_cast<long>(complete.cbf.size()) <= std::max(limit, cbf0) &&
                        static_cast<long>(complete.cbi.size()) <= std::max(limit, cbi0);
      expected = fits ? reference.count : before.count;
    } else {
      expected = games_that_fit(before, reference, limit, cbf0, cbi0);
    }
    EXPECT_EQ(after.count, expected) << r.out;
    if (after.count < reference.count) {
      EXPECT_NE(r.out.find(write_failed), std::string::npos) << r.out;
      EXPECT_NE(std::find(w.statuses.begin(), w.statuses.end(), r.status), w.statuses.end())
          << "status " << r.status << "\n" << r.out;
      // A failed fast merge cuts the output back to what it was.
      if (w.all_or_nothing && !slack) {
        db_files now = save_db(db);
        EXPECT_TRUE(now.cbf == start.cbf && now.cbi == start.cbi) << "not cut back";
      }
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
    }
    if (::testing::Test::HasFailure()) return;  // one failing cut point tells enough
  }
}

// The import ends at a failed write as at a failed game: the documented status
// is 0, and the message says what happened.
writer pgn_import() { return {"rktext", {"-q", "-i", "more.pgn", "db"}, {0}, false}; }
writer epd_import() { return {"rkpos", {"-q", "-i", "more.epd", "db"}, {1}, false}; }
writer fast_merge() { return {"rkjoin", {"-q", "-o", "db", "src"}, {1}, true}; }
writer slow_merge() { return {"rkjoin", {"-q", "-s", "-o", "db", "src"}, {1}, false}; }

class write_faults : public ::testing::Test {
 protected:
  temp_dir dir;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "db", 1));
    ASSERT_TRUE(write_file(dir.file("more.pgn"), sample_pgn(1)));
  }
};

TEST_F(write_faults, pgn_import_keeps_whole_games) {
  run_cut_points(dir, pgn_import(), false, 40);
}

TEST_F(write_faults, pgn_import_with_index_failing) {
  run_cut_points(dir, pgn_import(), true, 64);
}

// With -I every failed write is one more failed game and the import goes on: a
// later, shorter game may still fit where the failed one began.
TEST_F(write_faults, pgn_import_going_on_after_errors) {
  const std::string db = dir.file("db");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  const std::vector<std::string> args = {"-q", "-I", "-i", "more.pgn", "db"};
  ASSERT_EQ(run_program("rktext", args, dir.path).status, 0);
  const stored_db reference = read_stored(db);
  const std::set<std::string> stored(reference.games.begin() + before.count, reference.games.end());
  const long cbf0 = static_cast<long>(start.cbf.size());
  for (long limit : cut_points(cbf0, static_cast<long>(save_db(db).cbf.size()),
                               game_ends(reference, before.count), 20)) {
    const std::string what = "rktext -I with files limited to " + std::to_string(limit);
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_with_file_limit("rktext", args, dir.path, limit);
    EXPECT_EQ(r.status, 0) << r.out;
    stored_db after = read_stored(db);
    ASSERT_TRUE(after.opened);
    EXPECT_EQ(after.problem, "");
    EXPECT_EQ(run_program("rkverify", {"-q", "db"}, dir.path).status, 0);
    ASSERT_GE(after.count, before.count);
    for (uint32_t i = 0; i < before.count; ++i) EXPECT_EQ(after.games[i], before.games[i]);
    for (uint32_t i = before.count; i < after.games.size(); ++i)
      EXPECT_EQ(stored.count(after.games[i]), 1u) << "game " << i + 1 << " is no game of the file";
    if (after.count < reference.count) EXPECT_NE(r.out.find(write_failed), std::string::npos);
    if (::testing::Test::HasFailure()) return;
  }
}

class epd_write_faults : public write_faults {
 protected:
  void SetUp() override {
    write_faults::SetUp();
    // The positions and moves of the sample games, as rkpos writes them.
    run_result r = run_program("rkpos", {"-q", "-e", "more.epd", "db"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
  }
};

TEST_F(epd_write_faults, epd_import_keeps_whole_games) {
  run_cut_points(dir, epd_import(), false, 40);
}

TEST_F(epd_write_faults, epd_import_with_index_failing) {
  run_cut_points(dir, epd_import(), true, 64);
}

class merge_write_faults : public write_faults {
 protected:
  void SetUp() override {
    write_faults::SetUp();
    // Larger than one block of the fast copy, so that it fails between blocks too.
    ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "src", 10));
  }
};

TEST_F(merge_write_faults, fast_merge_is_whole_or_cut_back) {
  run_cut_points(dir, fast_merge(), false, 60);
}

TEST_F(merge_write_faults, fast_merge_with_index_failing) {
  run_cut_points(dir, fast_merge(), true, 60);
}

TEST_F(merge_write_faults, slow_merge_keeps_whole_games) {
  run_cut_points(dir, slow_merge(), false, 60);
}

TEST_F(merge_write_faults, slow_merge_with_index_failing) {
  run_cut_points(dir, slow_merge(), true, 60);
}

// The sorter renames the database to backup and copies its games into a new
// database. At every cut point it either finishes (the sorted database, no
// backup) or keeps the backup whole and prints the recovery lines.
TEST(sort_write_faults, sorted_database_or_whole_backup) {
  temp_dir dir;
  // Two copies of every game, sorted by White: the order changes throughout.
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "db", 2));
  const std::string db = dir.file("db");
  const std::string backup = dir.file("backup");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  const std::vector<std::string> args = {"-q", "-k", "w", "db"};

  run_result full = run_program("rkorder", args, dir.path);
  ASSERT_EQ(full.status, 0) << full.out;
  const db_files sorted = save_db(db);
  const stored_db reference = read_stored(db);
  ASSERT_EQ(reference.count, before.count);
  ASSERT_EQ(reference.problem, "");
  ASSERT_NE(reference.games, before.games);
  ASSERT_FALSE(file_exists(backup + ".cbf"));

  const long last = static_cast<long>(sorted.cbf.size());
  std::vector<long> bounds = game_ends(reference, 0);
  bounds.push_back(8);  // the new, empty index
  for (long limit : cut_points(0, last, bounds, 40)) {
    const std::string what = "rkorder with files limited to " + std::to_string(limit);
    SCOPED_TRACE(what);
    for (const char* f : {"backup.cbf", "backup.cbi"}) std::remove(dir.file(f).c_str());
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_with_file_limit("rkorder", args, dir.path, limit);
    ASSERT_LT(r.status, 128) << r.out;
    const bool fits = last <= limit && static_cast<long>(sorted.cbi.size()) <= limit;
    if (fits) {
      EXPECT_EQ(r.status, 0) << r.out;
      db_files now = save_db(db);
      EXPECT_TRUE(now.cbf == sorted.cbf && now.cbi == sorted.cbi) << "not the sorted database";
      EXPECT_FALSE(file_exists(backup + ".cbf"));
      EXPECT_FALSE(file_exists(backup + ".cbi"));
    } else {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("errors... original database is in backup.cbf; use\n"
                           "RKREINDEX to create a new index file *BEFORE* using\n"
                           "ChessBase on the file!\n"),
                std::string::npos)
          << r.out;
      // The backup is the old games file, byte for byte, with the index the
      // sort wrote: read through it, it holds every game in the sorted order.
      EXPECT_EQ(read_file(backup + ".cbf"), start.cbf);
      stored_db kept = read_stored(backup);
      EXPECT_TRUE(kept.opened);
      EXPECT_EQ(kept.problem, "");
      EXPECT_EQ(kept.count, reference.count);
      EXPECT_EQ(kept.games, reference.games);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
