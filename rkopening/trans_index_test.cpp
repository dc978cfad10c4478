// The transposition index against the reference search: whole runs of the
// book builder on generated databases, once with each search, must give the
// same book, the same verbose lines and the same exit status. The "check"
// search also compares every single search and reachability test.
#include "rkopening/trans_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkopening/build_book.h"
#include "rkopening/settings.h"
#include "testsupport/db/fixture.h"
#include "testsupport/db/random_play.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

std::string join(const std::vector<std::string>& moves) {
  std::string s;
  for (const auto& m : moves) s += m + " ";
  return s;
}

fixture_game game(const std::vector<std::string>& moves) {
  fixture_game g;
  g.moves = join(moves);
  return g;
}

// Moves that reach the same positions in many orders, and knights that go out
// and back, so that lines transpose into one another and into themselves.
const std::vector<std::string> pool = {
    "e2e4", "e2e3", "d2d4", "d2d3", "c2c4", "g1f3", "f3g1", "b1c3", "c3b1", "g2g3", "f1g2", "c1f4",
    "e7e5", "e7e6", "d7d5", "d7d6", "c7c5", "g8f6", "f6g8", "b8c6", "c6b8", "g7g6", "f8g7", "c8f5",
};

// A game of up to max_plies plies: mostly pool moves, now and then any legal
// move (captures and promotions included).
fixture_game opening_game(seeded_random& r, int max_plies) {
  position pos = initial_position;
  std::vector<std::string> moves;
  const int plies = 1 + random_below(r, max_plies);
  for (int h = 1; h <= plies; ++h) {
    const int side = (h & 1) ? 0 : 1;
    const std::vector<move_entry> all = legal_moves(pos, side);
    if (all.empty()) break;
    std::vector<move_entry> from_pool;
    for (const auto& e : all)
      if (std::find(pool.begin(), pool.end(), move_coords(e)) != pool.end()) from_pool.push_back(e);
    const auto& pick = !from_pool.empty() && random_chance(r, 850) ? from_pool : all;
    const move_entry e =
        pick[static_cast<std::size_t>(random_below(r, static_cast<int>(pick.size())))];
    moves.push_back(move_coords(e));
    make_move(pos, e);
  }
  return game(moves);
}

struct book_options {
  const char* name;
  uint32_t max_move;
  int trans_search;
  int eliminate;
};

const book_options option_sets[] = {
    {"default", default_max_move, 1, 1},
    {"-e", default_max_move, 1, 0},
    {"-t", default_max_move, 0, 1},
    {"-m 0", 0, 1, 1},
    {"-m 3", 3, 1, 1},
};

struct book_result {
  int status = -1;
  std::string out;
  std::string book;
  book_report report;
};

// One run of the builder in this process with the given search, verbose
// unless quiet.
book_result build(const temp_dir& dir, const book_options& o, trans_mode search,
                  bool quiet = false) {
  opening_options options;
  options.quiet = quiet ? 1 : 0;
  options.verbose = quiet ? -1 : 1;
  options.max_move = o.max_move;
  options.trans_search = o.trans_search;
  options.eliminate = o.eliminate;
  book_result r;
  testing::internal::CaptureStdout();
  log_sink sink;
  r.status = build_book(sink, &options, dir.file("games").c_str(), search, &r.report);
  r.out = testing::internal::GetCapturedStdout();
  r.book = read_file(dir.file("games.fbk"));
  return r;
}

// Runs the three searches on the database in dir; returns the index's run
// after checking that the others agree with it.
book_result expect_same_runs(const temp_dir& dir, const book_options& o) {
  SCOPED_TRACE(o.name);
  const book_result reference = build(dir, o, trans_mode::reference);
  const book_result checked = build(dir, o, trans_mode::check);
  EXPECT_EQ(checked.report.mismatches, 0);
  const book_result fast = build(dir, o, trans_mode::index);
  EXPECT_EQ(fast.status, reference.status);
  EXPECT_EQ(fast.out, reference.out);
  EXPECT_TRUE(fast.book == reference.book) << fast.book.size() << " " << reference.book.size();
  EXPECT_EQ(checked.status, reference.status);
  EXPECT_EQ(checked.out, reference.out);
  EXPECT_TRUE(checked.book == reference.book);
  return fast;
}

TEST(RkopeningIndex, GeneratedOpeningsGiveTheReferenceBook) {
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    seeded_random r{seed};
    std::vector<fixture_game> games;
    const int n = 120 + random_below(r, 150);
    for (int k = 0; k < n; ++k) games.push_back(opening_game(r, 4 + random_below(r, 30)));
    temp_dir dir;
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    for (const auto& o : option_sets) {
      const book_result fast = expect_same_runs(dir, o);
      // The databases are made to transpose; a run that never links proves
      // nothing about the search.
      if (o.trans_search) {
        EXPECT_NE(fast.out.find("<trans>"), std::string::npos);
      }
      EXPECT_FALSE(fast.report.may_overflow);
    }
  }
}

// The third game's 3...e5 reaches the position after 1.e4 e5, found at the
// first game's 3...e5, whose continuation leads back to the new node: no link.
TEST(RkopeningIndex, TranspositionIntoItsOwnContinuation) {
  temp_dir dir;
  ASSERT_EQ(
      write_fixture_db(dir.file("games"),
                       {game({"g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "e7e5"}),
                        game({"e2e4", "e7e5", "g1f3", "g8f6", "f3g1"}),
                        game({"e2e4", "g8f6", "g1f3", "e7e5", "f3g1", "f6g8"}), game({"d2d4"})}),
      "");
  for (const auto& o : option_sets) {
    const book_result fast = expect_same_runs(dir, o);
    if (o.trans_search && o.max_move != 3) {
      EXPECT_NE(fast.out.find("[3/4]\ne2e4 var:g8f6 add:g1f3 add:e7e5 <trans> f3g1 add:f6g8 \n"),
                std::string::npos)
          << fast.out;
    }
  }
}

std::vector<std::string> first(const std::vector<std::string>& moves, std::size_t n) {
  return {moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(std::min(n, moves.size()))};
}

// A knight that goes out and comes back on each side: after it the line's
// first move reaches the line's first position four plies later.
const std::vector<std::string> detour = {"g1f3", "g8f6", "f3g1", "f6g8"};

// Deep games for "-m 0": for each level in levels, the line up to it and then
// the other move, so that the line's moves are later alternatives and the
// search saves one board per level down the line; then for k = 1..extra a
// game that leaves the detour after k moves, so that the detour's next move
// becomes a later alternative; then the detour followed by the line, which is
// linked into the line's own continuation after the detour. The path through
// the detour saves one board at its first move and one for each of those
// alternatives, the line's path one at its first move, so the deepest list is
// entered with extra more boards saved than down the line. All games end by
// ply 510.
std::vector<fixture_game> deep_games(const forked_line& line, const std::vector<int>& levels,
                                     int extra) {
  std::vector<fixture_game> games;
  for (int j : levels) {
    std::vector<std::string> m = first(line.moves, static_cast<std::size_t>(j - 1));
    m.push_back(line.others[j - 1]);
    games.push_back(game(m));
  }
  const std::vector<std::string> leave = {"a7a6", "a2a3", "a7a6", "d2d4"};
  for (int k = 1; k <= extra; ++k) {
    std::vector<std::string> m = first(detour, static_cast<std::size_t>(k));
    m.push_back(leave[k - 1]);
    games.push_back(game(m));
  }
  std::vector<std::string> m = detour;
  const auto rest = first(line.moves, 510 - detour.size());
  m.insert(m.end(), rest.begin(), rest.end());
  games.push_back(game(m));
  return games;
}

std::vector<int> all_levels(int n) {
  std::vector<int> levels;
  for (int j = 1; j <= n; ++j) levels.push_back(j);
  return levels;
}

const book_options unlimited = {"-m 0", 0, 1, 1};

// The nested games leave the list at ply 510 to be entered with 509 boards
// saved; the detour's link adds one for each extra alternative on it. At 511
// a search that walks there overflows the stack: the index must hand over to
// the reference search by then, and not before.
TEST(RkopeningIndex, StackLimitIsReportedWhereTheReferenceMeetsIt) {
  seeded_random r{77};
  const forked_line line = random_line(r, 510, {"e2e4", "e7e5"});
  ASSERT_EQ(line.moves.size(), 510u);
  const struct {
    int extra;
    bool trailing;  // a last game whose search walks the whole tree
    int status;
    bool handed_over;
  } cases[] = {
      {1, true, 0, false},
      {2, false, 0, true},
      {2, true, 255, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    SCOPED_TRACE(c.trailing);
    std::vector<fixture_game> games = deep_games(line, all_levels(510), c.extra);
    if (c.trailing) games.push_back(game({"d2d3"}));
    temp_dir dir;
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    const book_result fast = expect_same_runs(dir, unlimited);
    EXPECT_EQ(fast.status, c.status);
    EXPECT_EQ(fast.out.find("position-stack overflow") != std::string::npos, c.status != 0);
    EXPECT_EQ(fast.report.may_overflow, c.handed_over);
    // The detour game links into the line after the detour.
    EXPECT_NE(fast.out.find("f6g8 add:e2e4 <trans> e7e5"), std::string::npos);
  }
}

TEST(RkopeningIndex, DeepGeneratedLinesNearTheStackLimit) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    seeded_random r{seed * 1000 + 3};
    const forked_line line = random_line(r, 510, {"e2e4", "e7e5"});
    ASSERT_EQ(line.moves.size(), 510u);
    std::vector<int> levels;
    const int skip_per_mille = 10 * random_below(r, 4);
    for (int j = 1; j <= 510; ++j)
      if (!random_chance(r, skip_per_mille)) levels.push_back(j);
    std::vector<fixture_game> games = deep_games(line, levels, random_below(r, 5));
    // Branches off the line, the line with two moves of one side swapped
    // (transposing back into it, or not when the order matters), and short
    // openings that search the whole tree.
    for (int k = random_below(r, 6); k > 0; --k) {
      const auto at = static_cast<std::size_t>(random_between(r, 2, 501));
      std::vector<std::string> m = first(line.moves, at);
      m.push_back(line.others[at]);
      games.push_back(game(m));
    }
    for (int k = random_below(r, 8); k > 0; --k) {
      const auto at = static_cast<std::size_t>(random_between(r, 2, 501));
      std::vector<std::string> m = first(line.moves, 510);
      std::swap(m[at], m[at + 2]);
      std::string error;
      encode_moves(initial_board, 1, 0, join(m), &error);
      if (error.empty()) games.push_back(game(m));
    }
    for (int k = random_below(r, 4); k > 0; --k) games.push_back(opening_game(r, 12));
    // The games after the nested ones in random order.
    for (std::size_t k = games.size(); k > levels.size() + 1; --k) {
      const int pick = random_below(r, static_cast<int>(k - levels.size()));
      std::swap(games[k - 1], games[levels.size() + static_cast<std::size_t>(pick)]);
    }
    temp_dir dir;
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    expect_same_runs(dir, unlimited);
  }
}

// The built program, which always searches with the index, against the
// reference search run in this process on the same database: the same status,
// output (after the banner) and book.
TEST(RkopeningIndex, ProgramGivesTheReferenceBook) {
  seeded_random r{5};
  std::vector<fixture_game> games;
  for (int k = 0; k < 300; ++k) games.push_back(opening_game(r, 24));
  temp_dir dir;
  ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  const struct {
    std::vector<std::string> args;
    book_options options;
    bool quiet;
  } runs[] = {
      {{"-v", "games"}, option_sets[0], false},
      {{"-q", "-e", "games"}, option_sets[1], true},
      {{"-v", "-m", "0", "games"}, unlimited, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::PrintToString(run.args));
    const book_result reference = build(dir, run.options, trans_mode::reference, run.quiet);
    const run_result program = run_program("rkopening", run.args, dir.path);
    const std::string banner = "RKOPENING V1.1 [";
    std::string out = program.out;
    if (!run.quiet) {
      EXPECT_EQ(out.substr(0, banner.size()), banner) << out;
      out.erase(0, out.find('\n') + 1);
    }
    // The reference ran on the database's full path, which the closing advice names.
    std::string expected = reference.out;
    const std::string prefix = dir.path + "/";
    for (std::size_t at; (at = expected.find(prefix)) != std::string::npos;)
      expected.erase(at, prefix.size());
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.status, reference.status);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(read_file(dir.file("games.fbk")) == reference.book);
    EXPECT_FALSE(reference.book.empty());
  }
}

}  // namespace
