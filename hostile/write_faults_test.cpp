// Every writing program run while its writes fail: a file-size limit, or a
// disk that fills up (all files together), stops them at a cut point, and the
// cut points step through the whole of what the run writes. After each run the
// database opens, counts exactly the games that were written whole (every one
// reads and replays, and is the game a complete run stores there), keeps every
// game it held before, and passes the checker; the program ends with one of
// its statuses after saying that a write failed. The sorter leaves the sorted
// database, or the database exactly as it was and nothing of its copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "hostile/fault_runs.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

constexpr const char* write_failed = "error writing file";

enum class fault { file_size, disk_space };

const char* fault_name(fault f) {
  return f == fault::file_size ? "files limited to" : "disk space left";
}

void PrintTo(fault f, std::ostream* os) { *os << fault_name(f); }

write_limit limit_of(fault f, long value) {
  write_limit w;
  (f == fault::file_size ? w.file_size : w.disk_space) = value;
  return w;
}

// Cut points from first to last: every k-th value (about `steps` of them) and
// each boundary in range with the value before it.
std::vector<long> cut_points(long first, long last, const std::vector<long>& boundaries,
                             long steps) {
  std::set<long> points = {first, last, last + 1};
  const long k = std::max(1L, (last - first) / steps);
  for (long p = first; p <= last; p += k) points.insert(p);
  for (long b : boundaries) {
    if (b > first && b <= last) {
      points.insert(b);
      points.insert(b - 1);
    }
  }
  return {points.begin(), points.end()};
}

// What a run that appends games one by one needs: for each game after those
// of before, where it ends, and the disk space used once it and its index
// entry are written.
struct append_costs {
  std::vector<long> game_end;    // offset of the end of the game
  std::vector<long> entry_end;   // end of its index entry in the index file
  std::vector<long> space_game;  // disk space used up to the end of the game
  std::vector<long> space_all;   // ... and of its index entry
};

append_costs costs_of(const stored_db& before, const stored_db& reference) {
  append_costs c;
  long used = 0;
  for (uint32_t j = before.count + 1; j <= reference.count; ++j) {
    const long game = static_cast<long>(reference.offsets[j] - reference.offsets[j - 1]);
    c.game_end.push_back(reference.offsets[j]);
    c.entry_end.push_back(4L * (j + 2));
    c.space_game.push_back(used + game);
    used += game + 4;
    c.space_all.push_back(used);
  }
  return c;
}

// Games a program that appends one game after another (the game, then its
// index entry, stopping at the first failure) stores under the limit.
uint32_t games_that_fit(const stored_db& before, const append_costs& c, fault f, long limit) {
  uint32_t n = before.count;
  for (std::size_t k = 0; k < c.game_end.size(); ++k) {
    const bool fits = f == fault::file_size ? c.game_end[k] <= limit && c.entry_end[k] <= limit
                                            : c.space_all[k] <= limit;
    if (!fits) break;
    ++n;
  }
  return n;
}

// A program that appends to the database "db" in its directory.
struct writer {
  std::string program;
  std::vector<std::string> args;
  std::vector<int> statuses;    // its documented statuses after a failed write
  bool all_or_nothing = false;  // the fast merge enters a source whole or not at all
};

// The import ends at a failed write, says so, and fails with status 1.
writer pgn_import() { return {"rktext", {"-q", "-i", "more.pgn", "db"}, {1}, false}; }
writer epd_import() { return {"rkpos", {"-q", "-i", "more.epd", "db"}, {1}, false}; }
writer fast_merge() { return {"rkjoin", {"-q", "-o", "db", "src"}, {1}, true}; }
writer slow_merge() { return {"rkjoin", {"-q", "-s", "-o", "db", "src"}, {1}, false}; }

void run_cut_points(const temp_dir& dir, const writer& w, fault f, long steps) {
  const std::string db = dir.file("db");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  ASSERT_TRUE(before.opened);
  ASSERT_EQ(before.problem, "");

  run_result full = run_program(w.program, w.args, dir.path);
  ASSERT_EQ(full.status, 0) << full.out;
  const stored_db reference = read_stored(db);
  const db_files complete = save_db(db);
  ASSERT_GT(reference.count, before.count);
  ASSERT_EQ(reference.problem, "");

  const append_costs costs = costs_of(before, reference);
  const long growth = static_cast<long>(complete.cbf.size() - start.cbf.size() +
                                        complete.cbi.size() - start.cbi.size());
  std::vector<long> limits;
  std::vector<long> bounds;
  if (w.all_or_nothing) {
    // The fast copy writes in blocks of 24576 bytes, then the index entries.
    const long copy = static_cast<long>(complete.cbf.size() - start.cbf.size());
    for (long b = 24576; b < copy; b += 24576)
      bounds.push_back((f == fault::file_size ? static_cast<long>(start.cbf.size()) : 0) + b);
    bounds.push_back(f == fault::file_size ? static_cast<long>(complete.cbf.size()) : copy);
  } else if (f == fault::file_size) {
    bounds = costs.game_end;
  } else {
    bounds = costs.space_game;
    bounds.insert(bounds.end(), costs.space_all.begin(), costs.space_all.end());
  }
  if (f == fault::file_size) {
    limits = cut_points(static_cast<long>(start.cbf.size()) - 1,
                        static_cast<long>(complete.cbf.size()), bounds, steps);
  } else {
    limits = cut_points(0, growth, bounds, steps);
  }

  for (long limit : limits) {
    const std::string what = w.program + " with " + fault_name(f) + " " + std::to_string(limit);
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_limited(w.program, w.args, dir.path, limit_of(f, limit));
    ASSERT_LT(r.status, 128) << "ended by a signal\n" << r.out;
    const stored_db after = expect_sound_after(db, before, reference, what);

    uint32_t expected;
    if (w.all_or_nothing) {
      const bool fits =
          f == fault::file_size ? static_cast<long>(complete.cbf.size()) <= limit : growth <= limit;
      expected = fits ? reference.count : before.count;
    } else {
      expected = games_that_fit(before, costs, f, limit);
    }
    EXPECT_EQ(after.count, expected) << r.out;
    if (after.count < reference.count) {
      EXPECT_NE(r.out.find(write_failed), std::string::npos) << r.out;
      EXPECT_NE(std::find(w.statuses.begin(), w.statuses.end(), r.status), w.statuses.end())
          << "status " << r.status << "\n"
          << r.out;
      // A failed fast merge cuts the output back to what it was.
      if (w.all_or_nothing) {
        db_files now = save_db(db);
        EXPECT_TRUE(now.cbf == start.cbf && now.cbi == start.cbi) << "not cut back";
      }
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
    }
    if (::testing::Test::HasFailure()) return;  // one failing cut point tells enough
  }
}

class write_faults : public ::testing::TestWithParam<fault> {
 protected:
  temp_dir dir;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "db", 1));
    ASSERT_TRUE(write_file(dir.file("more.pgn"), sample_pgn(1)));
  }
};

TEST_P(write_faults, pgn_import) { run_cut_points(dir, pgn_import(), GetParam(), 40); }

TEST_P(write_faults, epd_import) {
  // The positions and moves of the sample games, as rkpos writes them.
  run_result r = run_program("rkpos", {"-q", "-e", "more.epd", "db"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  run_cut_points(dir, epd_import(), GetParam(), 40);
}

// The source is larger than one block of the fast copy, so that the copy also
// fails between blocks.
TEST_P(write_faults, fast_merge) {
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "src", 10));
  run_cut_points(dir, fast_merge(), GetParam(), 60);
}

TEST_P(write_faults, slow_merge) {
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "src", 2));
  run_cut_points(dir, slow_merge(), GetParam(), 60);
}

// With -I failing games of the file are skipped, but the first failed write
// ends the import: no later, shorter game fills the place where the failed
// one began, so what is stored is the start of the full import, whole.
TEST_P(write_faults, pgn_import_going_on_after_errors) {
  const fault f = GetParam();
  const std::string db = dir.file("db");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  const std::vector<std::string> args = {"-q", "-I", "-i", "more.pgn", "db"};
  ASSERT_EQ(run_program("rktext", args, dir.path).status, 0);
  const stored_db reference = read_stored(db);
  const db_files complete = save_db(db);
  const std::set<std::string> stored(reference.games.begin() + before.count, reference.games.end());
  const append_costs costs = costs_of(before, reference);
  const std::vector<long> limits =
      f == fault::file_size ? cut_points(static_cast<long>(start.cbf.size()),
                                         static_cast<long>(complete.cbf.size()), costs.game_end, 20)
                            : cut_points(0, costs.space_all.back(), costs.space_game, 20);
  for (long limit : limits) {
    const std::string what =
        std::string("rktext -I with ") + fault_name(f) + " " + std::to_string(limit);
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_limited("rktext", args, dir.path, limit_of(f, limit));
    // Failed games of the file are skipped with -I, but a game that could not
    // be written fails the run.
    const bool any_write_failed = r.out.find(write_failed) != std::string::npos;
    EXPECT_EQ(r.status, any_write_failed ? 1 : 0) << r.out;
    stored_db after = read_stored(db);
    ASSERT_TRUE(after.opened);
    EXPECT_EQ(after.problem, "");
    EXPECT_EQ(run_program("rkverify", {"-q", "db"}, dir.path, "", 60).status, 0);
    ASSERT_GE(after.count, before.count);
    for (uint32_t i = 0; i < before.count; ++i)
      EXPECT_TRUE(after.games[i] == before.games[i]) << "game " << i + 1 << " changed";
    for (uint32_t i = before.count; i < after.games.size(); ++i)
      EXPECT_EQ(stored.count(after.games[i]), 1u) << "game " << i + 1 << " is no game of the file";
    if (after.count < reference.count) {
      EXPECT_NE(r.out.find(write_failed), std::string::npos) << r.out;
    }
    ASSERT_LE(after.games.size(), reference.games.size());
    for (uint32_t i = before.count; i < after.games.size(); ++i)
      EXPECT_TRUE(after.games[i] == reference.games[i]) << "game " << i + 1 << " out of order";
    if (::testing::Test::HasFailure()) return;
  }
}

// The sorter writes the sorted copy beside the database and a small marker,
// and only then puts the copy in the database's place.
TEST_P(write_faults, sort) {
  const fault f = GetParam();
  // Two copies of every game, sorted by White: the order changes throughout.
  ASSERT_NO_FATAL_FAILURE(make_sample_db(dir.path, "two", 2));
  const std::string db = dir.file("two");
  const db_files start = save_db(db);
  const stored_db before = read_stored(db);
  const std::vector<std::string> args = {"-q", "-k", "w", "two"};

  run_result full = run_program("rkorder", args, dir.path);
  ASSERT_EQ(full.status, 0) << full.out;
  const db_files sorted = save_db(db);
  const stored_db reference = read_stored(db);
  ASSERT_EQ(reference.count, before.count);
  ASSERT_EQ(reference.problem, "");
  ASSERT_TRUE(reference.games != before.games) << "the sort changes nothing";

  const long games_size = static_cast<long>(sorted.cbf.size());
  const long index_size = static_cast<long>(sorted.cbi.size());
  // The marker names the two files, a line each.
  const long marker_size = static_cast<long>(std::string("two.cbf\ntwo.cbi\n").size());
  std::vector<long> bounds;
  std::vector<long> limits;
  if (f == fault::file_size) {
    for (uint32_t i = 0; i < reference.count; ++i) bounds.push_back(reference.offsets[i + 1]);
    limits = cut_points(0, games_size + 8, bounds, 40);
  } else {
    // The copy's first two entries, then each game and its entry, then the marker.
    bounds.push_back(8);
    for (uint32_t i = 0; i < reference.count; ++i) {
      bounds.push_back(8 + static_cast<long>(reference.offsets[i + 1]) + 4L * i);
      bounds.push_back(8 + static_cast<long>(reference.offsets[i + 1]) + 4L * (i + 1));
    }
    bounds.push_back(games_size + index_size + marker_size);
    limits = cut_points(0, games_size + index_size + marker_size + 8, bounds, 40);
  }

  for (long limit : limits) {
    const std::string what =
        std::string("rkorder with ") + fault_name(f) + " " + std::to_string(limit);
    SCOPED_TRACE(what);
    ASSERT_TRUE(restore_db(db, start));
    limited_run r = run_limited("rkorder", args, dir.path, limit_of(f, limit));
    ASSERT_LT(r.status, 128) << r.out;
    const bool fits = f == fault::file_size ? games_size <= limit && index_size <= limit
                                            : games_size + index_size + marker_size <= limit;
    const db_files now = save_db(db);
    if (fits) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(now.cbf == sorted.cbf && now.cbi == sorted.cbi) << "not the sorted database";
    } else {
      // The copy could not be written whole: the database is as it was.
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(write_failed), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("database two is unchanged\n"), std::string::npos) << r.out;
      EXPECT_TRUE(now.cbf == start.cbf && now.cbi == start.cbi) << "the database changed";
    }
    for (const char* name : {".two.new.cbf", ".two.new.cbi", ".two.old.cbf", ".two.old.cbi",
                             ".two.replacing", "backup.cbf", "backup.cbi"})
      EXPECT_FALSE(file_exists(dir.file(name))) << name;
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(limits, write_faults,
                         ::testing::Values(fault::file_size, fault::disk_space),
                         [](const ::testing::TestParamInfo<fault>& i) {
                           return std::string(i.param == fault::file_size ? "file_size"
                                                                          : "disk_space");
                         });

}  // namespace
