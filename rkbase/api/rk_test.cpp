/*
 * Tests the public rk interface against a two-game database that SetUp writes fresh for each test:
 * reading headers and texts, walking moves, copying games into a new database, and reading from
 * several threads at once. The record visitor turns each walk step into one line, so a whole walk
 * compares as a vector of strings. stop_at_second shows that a visitor's non-zero result ends the
 * walk. Each test opens and closes its own handles. The copy test reopens the written database and
 * compares it with the source game by game.
 */
#include "rkbase/api/rk.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

// Every step of a walk as one line of text.
int record(const rk_move* m, void* context) {
  // context is the vector given to rk_walk_game, and each step appends exactly one line to it.
  auto* lines = static_cast<std::vector<std::string>*>(context);
  switch (m->step) {
    case rk_step::game_comment:
      lines->push_back(std::string("game {") + m->comment + "}");
      break;
    case rk_step::variation_start:
      lines->push_back("(");
      break;
    case rk_step::variation_end:
      lines->push_back(")");
      break;
    case rk_step::move: {
      // A move line reads "ply:depth san", for example "2:1 c5" for Black's reply inside one
      // variation; symbols and comment are added only when non-empty, since the library gives ""
      // for them, never null.
      std::string l = std::to_string(m->ply) + ":" + std::to_string(m->depth) + " " + m->san;
      if (*m->symbols) l += std::string(" ") + m->symbols;
      if (*m->comment) l += std::string(" {") + m->comment + "}";
      lines->push_back(l);
    }
  }
  return 0;
}

// Counts calls in the int at context and returns 7 on the second call, so a walk stopped by it
// returns 7 after exactly two steps.
int stop_at_second(const rk_move*, void* context) {
  return ++*static_cast<int*>(context) == 2 ? 7 : 0;
}

class Api : public testing::Test {
 protected:
  void SetUp() override {
    fixture_game a;
    a.players = "M\x81ller,K-Carlsen,M";  // the stored u-umlaut
    a.source = "Casual game";
    a.year = 1999;
    a.result = 2;
    a.eco = "C20";
    a.white_elo = 2500;
    a.moves = "e2e4! e7e5 ( c7c5! ) g1f3";
    a.comments = {{1, 0, 0, "best by test"}, {0, 3, 0, ""}, {0, 0, 0, "on the whole game"}};
    fixture_game b;
    b.players = "?-Black";
    // Game b starts from a set-up position; ReadsInfo expects setup true and no ECO code for it.
    b.fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    b.moves = "e2e4 e8d7";
    b.deleted = true;
    // write_fixture_db returns "" on success, so each test starts from exactly these two games in
    // its own temporary directory.
    ASSERT_EQ(write_fixture_db(dir.file("games"), {a, b}), "");
  }
  temp_dir dir;
};

TEST_F(Api, ReadsInfo) {
  // Opening by "games.cbf" checks that the suffix is cut off; the other tests open by the bare
  // name.
  rk_db* db = rk_open(dir.file("games.cbf").c_str(), rk_access::read_only);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(rk_game_count(db), 2u);
  rk_game_info info;
  ASSERT_EQ(rk_read_info(db, 1, &info), 0);
  EXPECT_EQ(info.number, 1u);
  EXPECT_STREQ(info.white, "Mueller,K");
  EXPECT_STREQ(info.black, "Carlsen,M");
  EXPECT_STREQ(info.source, "Casual game");
  EXPECT_EQ(info.year, 1999);
  EXPECT_EQ(info.white_elo, 2500);
  EXPECT_EQ(info.black_elo, 0);
  EXPECT_STREQ(info.eco, "C20");
  EXPECT_STREQ(info.result, "1-0");
  EXPECT_FALSE(info.setup);
  EXPECT_FALSE(info.deleted);
  ASSERT_EQ(rk_read_info(db, 2, &info), 0);
  EXPECT_STREQ(info.white, "?");
  EXPECT_STREQ(info.black, "Black");
  EXPECT_STREQ(info.eco, "");
  EXPECT_STREQ(info.result, "1/2");
  EXPECT_TRUE(info.setup);
  EXPECT_TRUE(info.deleted);
  // Numbers on both sides of 1..2 fail with -1, and each failure prints exactly one line; 0 falls
  // below the 1-based range.
  testing::internal::CaptureStdout();
  EXPECT_EQ(rk_read_info(db, 3, &info), -1);
  EXPECT_EQ(rk_read_info(db, 0, &info), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "game 3: no such game (the database holds 2)\n"
            "game 0: no such game (the database holds 2)\n");
  // The choice affects only later reads; switching back leaves the handle as it was opened.
  rk_texts_utf8(db, true);
  ASSERT_EQ(rk_read_info(db, 1, &info), 0);
  EXPECT_STREQ(info.white, "M\u00FCller,K");
  rk_texts_utf8(db, false);
  EXPECT_EQ(rk_close(db), 0);
  EXPECT_EQ(rk_close(nullptr), 0);
}

TEST_F(Api, WalksMovesAsSanWithSymbolsAndComments) {
  rk_db* db = rk_open(dir.file("games").c_str(), rk_access::read_only);
  ASSERT_NE(db, nullptr);
  std::vector<std::string> steps;
  ASSERT_EQ(rk_walk_game(db, 1, record, &steps), 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"game {on the whole game}", "1:0 e4 ! {best by test}",
                                             "2:0 e5", "(", "2:1 c5 +/=", ")", "3:0 Nf3"}));
  steps.clear();
  // Game 2 starts from its set-up position, so its walk holds only its two moves and no game
  // comment.
  ASSERT_EQ(rk_walk_game(db, 2, record, &steps), 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"1:0 e4", "2:0 Kd7"}));
  int calls = 0;
  // The walk returns the visitor's 7 unchanged and makes no call after the stopping one.
  EXPECT_EQ(rk_walk_game(db, 1, stop_at_second, &calls), 7) << "the visitor's result stops it";
  EXPECT_EQ(calls, 2);
  rk_close(db);
}

TEST_F(Api, AppendsCopiesAndRefusesWhatItCannotDo) {
  rk_db* from = rk_open(dir.file("games").c_str(), rk_access::read_only);
  ASSERT_NE(from, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(rk_open(dir.file("missing").c_str(), rk_access::read_only), nullptr);
  // Copying into a read-only database is refused; the captured output must name both the missing
  // file and the read-only refusal.
  EXPECT_EQ(rk_append_copy(from, from, 1), -1);
  const std::string refused = testing::internal::GetCapturedStdout();
  EXPECT_NE(refused.find("missing.cbf"), std::string::npos) << refused;
  EXPECT_NE(refused.find("open read-only"), std::string::npos) << refused;

  // Neither copy file exists, so read_write creates the database with zero games.
  rk_db* to = rk_open(dir.file("copy").c_str(), rk_access::read_write);
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(rk_game_count(to), 0u);
  // The games are appended in reverse order, so the copy's game 1 is the source's game 2.
  ASSERT_EQ(rk_append_copy(to, from, 2), 0);
  ASSERT_EQ(rk_append_copy(to, from, 1), 0);
  EXPECT_EQ(rk_game_count(to), 2u);
  ASSERT_EQ(rk_close(to), 0);

  // The copies read back as the originals, in the order appended.
  rk_db* back = rk_open(dir.file("copy").c_str(), rk_access::read_only);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(rk_game_count(back), 2u);
  for (uint32_t n : {1u, 2u}) {
    // original = 3 - n maps copy 1 to source 2 and copy 2 to source 1, the order the appends used.
    const uint32_t original = 3 - n;
    rk_game_info a, b;
    ASSERT_EQ(rk_read_info(back, n, &a), 0);
    ASSERT_EQ(rk_read_info(from, original, &b), 0);
    EXPECT_EQ(std::string(a.white) + a.black + a.source + a.eco + a.result,
              std::string(b.white) + b.black + b.source + b.eco + b.result);
    EXPECT_EQ(a.setup, b.setup);
    std::vector<std::string> sa, sb;
    ASSERT_EQ(rk_walk_game(back, n, record, &sa), 0);
    ASSERT_EQ(rk_walk_game(from, original, record, &sb), 0);
    EXPECT_EQ(sa, sb);
  }
  rk_close(back);
  rk_close(from);
}

// Opens the database name on its own, then reads the players and walks the
// moves of every game, rounds times over, into *steps. The first failing
// result, else 0.
int read_everything(const std::string& name, int rounds, std::vector<std::string>* steps) {
  // Each call opens its own handle, so threads read the same files without sharing an rk_db.
  rk_db* db = rk_open(name.c_str(), rk_access::read_only);
  if (db == nullptr) return -1;
  int r = 0;
  for (int round = 0; round < rounds && r == 0; ++round) {
    for (uint32_t n = 1; n <= rk_game_count(db) && r == 0; ++n) {
      rk_game_info info;
      r = rk_read_info(db, n, &info);
      // The players line comes before that game's walk steps, so each round adds 1 + 7 lines for
      // game 1 and 1 + 2 lines for game 2.
      steps->push_back(std::string(info.white) + "-" + info.black);
      if (r == 0) r = rk_walk_game(db, n, record, steps);
    }
  }
  // A failing close turns an otherwise clean run into -1 but never hides an earlier failure.
  if (rk_close(db) != 0 && r == 0) r = -1;
  return r;
}

TEST_F(Api, ThreadsReadDatabasesOfTheirOwnAtOnce) {
  const std::string name = dir.file("games");
  std::vector<std::string> alone;
  // The single-threaded run is the reference that every thread's output must equal.
  ASSERT_EQ(read_everything(name, 50, &alone), 0);
  // Each round: the players and seven steps of game 1, the players and two
  // moves of game 2.
  ASSERT_EQ(alone.size(), 50u * 11u);

  constexpr int thread_count = 4;
  std::vector<std::vector<std::string>> seen(thread_count);
  // The results start at 1, so a thread that never stored its result fails the check below.
  std::vector<int> results(thread_count, 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] { results[t] = read_everything(name, 50, &seen[t]); });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < thread_count; ++t) {
    EXPECT_EQ(results[t], 0) << "thread " << t;
    EXPECT_EQ(seen[t], alone) << "thread " << t;
  }
}

}  // namespace
