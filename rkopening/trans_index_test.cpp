// The transposition index against the reference search: whole runs of the
// book builder on generated databases, once with each search, must give the
// same book, the same verbose lines and the same exit status. The "check"
// search also compares every single search and reachability test.
#include "rkopening/trans_index.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkopening/build_book.h"
#include "rkopening/settings.h"
#include "testsupport/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

struct rng {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(state >> 33);
  }
  std::size_t below(std::size_t n) { return next() % n; }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
};

// Restores the current board and en-passant state when it goes.
struct board_guard {
  board saved = current_board;
  int saved_ep = ep_state;
  ~board_guard() {
    current_board = saved;
    ep_state = saved_ep;
  }
};

std::string coords(const move_entry& e) {
  std::string s = {static_cast<char>('a' + file_of(e.from)),
                   static_cast<char>('1' + rank_of(e.from)), static_cast<char>('a' + file_of(e.to)),
                   static_cast<char>('1' + rank_of(e.to))};
  if (e.promotion != 0) s += static_cast<char>(piece_letters[e.promotion & 7] - 'A' + 'a');
  return s;
}

// The moves of side on the current board that do not leave its king in check.
std::vector<move_entry> legal_moves(int side) {
  gen_moves(side);
  const move_list_t list = move_list;
  std::vector<move_entry> out;
  for (int k = 0; k < list.count; ++k) {
    const move_entry& e = list.entries[k];
    if (!move_off_board(e) && move_leaves_check(side, e) == 0) out.push_back(e);
  }
  return out;
}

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
fixture_game opening_game(rng& r, int max_plies) {
  board_guard guard;
  current_board = initial_board;
  ep_state = 0;
  std::vector<std::string> moves;
  const int plies = 1 + static_cast<int>(r.below(static_cast<std::size_t>(max_plies)));
  for (int h = 1; h <= plies; ++h) {
    const int side = (h & 1) ? 0 : 1;
    const std::vector<move_entry> all = legal_moves(side);
    if (all.empty()) break;
    std::vector<move_entry> from_pool;
    for (const auto& e : all)
      if (std::find(pool.begin(), pool.end(), coords(e)) != pool.end()) from_pool.push_back(e);
    const auto& pick = !from_pool.empty() && r.chance(85) ? from_pool : all;
    const move_entry e = pick[r.below(pick.size())];
    moves.push_back(coords(e));
    make_move(e);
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
};

// One verbose run of the builder in this process with the given search
// ("reference", "check", or null for the index).
book_result build(const temp_dir& dir, const book_options& o, const char* search) {
  if (search != nullptr)
    setenv(trans_mode_variable, search, 1);
  else
    unsetenv(trans_mode_variable);
  opening_options options;
  options.verbose = 1;
  options.max_move = o.max_move;
  options.trans_search = o.trans_search;
  options.eliminate = o.eliminate;
  book_result r;
  testing::internal::CaptureStdout();
  r.status = build_book(&options, dir.file("games").c_str());
  r.out = testing::internal::GetCapturedStdout();
  r.book = read_file(dir.file("games.fbk"));
  unsetenv(trans_mode_variable);
  return r;
}

// Runs the three searches on the database in dir; returns the index's run
// after checking that the others agree with it.
book_result expect_same_runs(const temp_dir& dir, const book_options& o) {
  SCOPED_TRACE(o.name);
  const book_result reference = build(dir, o, "reference");
  trans_mismatches = 0;
  const book_result checked = build(dir, o, "check");
  EXPECT_EQ(trans_mismatches, 0);
  const book_result fast = build(dir, o, nullptr);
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
    rng r{seed};
    std::vector<fixture_game> games;
    const std::size_t n = 120 + r.below(150);
    for (std::size_t k = 0; k < n; ++k)
      games.push_back(opening_game(r, 4 + static_cast<int>(r.below(30))));
    temp_dir dir;
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    for (const auto& o : option_sets) {
      const book_result fast = expect_same_runs(dir, o);
      // The databases are made to transpose; a run that never links proves
      // nothing about the search.
      if (o.trans_search) {
        EXPECT_NE(fast.out.find("<trans>"), std::string::npos);
      }
      EXPECT_FALSE(trans_index_may_overflow());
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

// A line of legal moves that never repeats a position and never promotes,
// starting with the given moves, with a second move for each of its
// positions.
struct forked_line {
  std::vector<std::string> moves;
  std::vector<std::string> others;
};

forked_line long_line(rng& r, int plies, const std::vector<std::string>& start) {
  board_guard guard;
  current_board = initial_board;
  ep_state = 0;
  forked_line line;
  std::vector<board> seen;
  for (int h = 1; h <= plies; ++h) {
    const int side = (h & 1) ? 0 : 1;
    std::vector<move_entry> quiet, all;
    for (const auto& e : legal_moves(side)) {
      if (e.promotion != 0) continue;
      const board before = current_board;
      const int before_ep = ep_state;
      make_move(e);
      const bool fresh = std::find(seen.begin(), seen.end(), current_board) == seen.end();
      const bool capture = (last_move_flags & move_capture) != 0;
      current_board = before;
      ep_state = before_ep;
      if (!fresh) continue;
      all.push_back(e);
      if (!capture) quiet.push_back(e);
    }
    const auto& pick = quiet.size() >= 2 ? quiet : all;
    if (pick.size() < 2) break;
    std::size_t i = r.below(pick.size());
    if (static_cast<std::size_t>(h) <= start.size()) {
      for (std::size_t k = 0; k < pick.size(); ++k)
        if (coords(pick[k]) == start[h - 1]) i = k;
      if (coords(pick[i]) != start[h - 1]) break;
    }
    line.moves.push_back(coords(pick[i]));
    line.others.push_back(coords(pick[(i + 1) % pick.size()]));
    make_move(pick[i]);
    seen.push_back(current_board);
  }
  return line;
}

// A full line of the given length: random lines can run out of fresh
// positions, so further seeds are tried until one does not.
forked_line full_line(rng& r, int plies, const std::vector<std::string>& start) {
  forked_line line;
  for (int tries = 0; tries < 100 && line.moves.size() < static_cast<std::size_t>(plies); ++tries)
    line = long_line(r, plies, start);
  return line;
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
  rng r{77};
  const forked_line line = full_line(r, 510, {"e2e4", "e7e5"});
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
    EXPECT_EQ(trans_index_may_overflow(), c.handed_over);
    // The detour game links into the line after the detour.
    EXPECT_NE(fast.out.find("f6g8 add:e2e4 <trans> e7e5"), std::string::npos);
  }
}

TEST(RkopeningIndex, DeepGeneratedLinesNearTheStackLimit) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    rng r{seed * 1000 + 3};
    const forked_line line = full_line(r, 510, {"e2e4", "e7e5"});
    ASSERT_EQ(line.moves.size(), 510u);
    std::vector<int> levels;
    const int skip = static_cast<int>(r.below(4));
    for (int j = 1; j <= 510; ++j)
      if (!r.chance(skip)) levels.push_back(j);
    std::vector<fixture_game> games = deep_games(line, levels, static_cast<int>(r.below(5)));
    // Branches off the line, the line with two moves of one side swapped
    // (transposing back into it, or not when the order matters), and short
    // openings that search the whole tree.
    for (int k = static_cast<int>(r.below(6)); k > 0; --k) {
      const std::size_t at = 2 + r.below(500);
      std::vector<std::string> m = first(line.moves, at);
      m.push_back(line.others[at]);
      games.push_back(game(m));
    }
    for (int k = static_cast<int>(r.below(8)); k > 0; --k) {
      const std::size_t at = 2 + r.below(500);
      std::vector<std::string> m = first(line.moves, 510);
      std::swap(m[at], m[at + 2]);
      std::string error;
      encode_moves(initial_board, 1, 0, join(m), &error);
      if (error.empty()) games.push_back(game(m));
    }
    for (int k = static_cast<int>(r.below(4)); k > 0; --k) games.push_back(opening_game(r, 12));
    std::shuffle(games.begin() + static_cast<std::ptrdiff_t>(levels.size()), games.end(),
                 std::default_random_engine(static_cast<unsigned>(seed)));
    temp_dir dir;
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    expect_same_runs(dir, unlimited);
  }
}

// The switch reaches the program through its environment: the built program
// gives the same output and book with either search.
TEST(RkopeningIndex, ProgramRunsWithEitherSearch) {
  const std::string program = std::string(RK_BIN_DIR) + "/rkopening";
  rng r{5};
  std::vector<fixture_game> games;
  for (int k = 0; k < 300; ++k) games.push_back(opening_game(r, 24));
  temp_dir dir;
  ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-v", "games"},
                                               {"-q", "-e", "games"},
                                               {"-v", "-m", "0", "games"}}) {
    setenv(trans_mode_variable, "reference", 1);
    const run_result reference = run_program(program, args, dir.path);
    const std::string reference_book = read_file(dir.file("games.fbk"));
    unsetenv(trans_mode_variable);
    const run_result fast = run_program(program, args, dir.path);
    EXPECT_EQ(fast.status, 0);
    EXPECT_EQ(fast.status, reference.status);
    EXPECT_EQ(fast.out, reference.out);
    EXPECT_TRUE(read_file(dir.file("games.fbk")) == reference_book);
    EXPECT_FALSE(reference_book.empty());
  }
}

}  // namespace
