// Builders are values that share nothing: two of them fed games in turn build
// the same books as two runs one after the other.
#include "rkopening/book_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "rkopening/book_file.h"
#include "rkopening/build_book.h"
#include "rkopening/settings.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

// Each code becomes one comment entry, in order, with the code as its first field and the other
// fields zero or empty; move_weight maps code 2 to weight 1, 3 to 2 and 4 to 3.
fixture_game game(const std::string& moves, std::vector<int> eval_codes = {}) {
  fixture_game g;
  g.moves = moves;
  for (int code : eval_codes) g.comments.push_back({static_cast<uint8_t>(code), 0, 0, ""});
  return g;
}

// Two databases whose lines transpose into one another, marked moves and a
// variation among them.
const std::vector<fixture_game> games_a = {
    game("g1f3 g8f6 f3g1 f6g8 e2e4 e7e5 b1c3"),
    game("e2e4 e7e5 g1f3! g8f6 f3g1", {3}),
    game("e2e4 g8f6 g1f3 e7e5 f3g1 f6g8 d2d4"),
    game("d2d4 d7d5 c2c4"),
};
// Games 1 to 3 reach one position after four plies by three move orders (c4 d5 d4 e6, d4 d5 c4 e6,
// d4 e6 c4 d5), and game 2 has a variation whose moves must also be read.
const std::vector<fixture_game> games_b = {
    game("c2c4 d7d5 d2d4 e7e6 b1c3"),
    game("d2d4! d7d5! c2c4 e7e6 ( c7c6 ) b1c3 g8f6", {2, 4}),
    game("d2d4 e7e6 c2c4 d7d5 g1f3"),
    game("e2e4 c7c5 g1f3 d7d6"),
};

// Quiet 1 and verbose -1 keep build_book from printing progress and the closing advice, so the
// captured output stays empty; trans_search 0 builds without the transposition search.
opening_options quiet_options(int trans_search) {
  opening_options o;
  o.quiet = 1;
  o.verbose = -1;
  o.trans_search = trans_search;
  return o;
}

// The book of one whole run on database name.
std::string run_book(const std::string& name, const opening_options& options) {
  log_sink sink;
  EXPECT_EQ(build_book(sink, &options, name.c_str(), trans_mode::check), 0);
  return read_file(name + ".fbk");
}

TEST(RkopeningBuilder, TwoBuildersFedInTurnGiveTheBooksOfSeparateRuns) {
  temp_dir dir;
  const std::string names[2] = {dir.file("a"), dir.file("b")};
  ASSERT_EQ(write_fixture_db(names[0], games_a), "");
  ASSERT_EQ(write_fixture_db(names[1], games_b), "");
  const opening_options options = quiet_options(1);
  const opening_options no_search = quiet_options(0);
  std::string separate[2];
  for (int k = 0; k < 2; ++k) {
    // The books of separate runs are the reference that the interleaved builders must reproduce.
    separate[k] = run_book(names[k], options);
    // The databases transpose: a book without the search is another one.
    EXPECT_NE(separate[k], run_book(names[k], no_search));
  }

  log_sink log;
  book_builder builders[2];
  game_db* dbs[2] = {};
  game_rec* g = game_new(log);
  ASSERT_NE(g, nullptr);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(book_builder_init(builders[k], log, &options, trans_mode::check), 0);
    dbs[k] = db_open(log, names[k].c_str(), db_mode::read_only);
    ASSERT_NE(dbs[k], nullptr);
  }
  // One walker and one game record serve both builders, so whatever they carry from one call to
  // the next must not change either book.
  walker w(log);
  testing::internal::CaptureStdout();
  // Game n of a, then game n of b: each database holds four games, and game_clear empties the
  // record before its next read, as read_games does.
  for (uint32_t n = 1; n <= 4; ++n) {
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      g->number = n;
      ASSERT_EQ(game_read(dbs[k], g), 0);
      EXPECT_EQ(book_add_game(builders[k], w, g), 0);
      game_clear(g);
    }
  }
  std::string together[2];
  for (int k = 0; k < 2; ++k) {
    const std::string path = dir.file(k == 0 ? "a-together.fbk" : "b-together.fbk");
    file_handle* f = file_open(log, path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    // As build_book does: the list of first moves under the root, with elimination as the options
    // ask.
    EXPECT_EQ(book_write(f, builders[k].root.child, options.eliminate != 0), 0);
    EXPECT_EQ(file_close(f), 0);
    together[k] = read_file(path);
    EXPECT_EQ(builders[k].index.mismatches, 0);
    EXPECT_FALSE(builders[k].memory_short);
    book_builder_free(builders[k]);
    db_close(dbs[k]);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  game_free(g);
  // Without this, two empty books would compare equal.
  EXPECT_FALSE(separate[0].empty());
  EXPECT_TRUE(together[0] == separate[0]);
  EXPECT_TRUE(together[1] == separate[1]);
}

}  // namespace
