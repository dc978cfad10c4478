// rktext -e -j as a user runs it: with one thread and with several, the text
// written, the messages (games that cannot be read, damaged move data, the
// progress on a terminal) and the exit status are the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/damage.h"
#include "testsupport/db/fixture.h"
#include "testsupport/db/random_play.h"
#include "testsupport/run.h"
#include "testsupport/seeded_random.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

// A game of random legal moves with a variation, symbols and comments long
// enough to be wrapped, so that the texts fill several stdio buffers.
fixture_game played_game(seeded_random& r, int n) {
  fixture_game g;
  g.players = "Player " + std::to_string(n) + "-Other,A";
  g.source = "Open (" + std::to_string(n % 9 + 1) + ")";
  g.year = 1950 + n % 70;
  g.result = n % 3;
  const forked_line line = random_line(r, random_between(r, 10, 90));
  for (std::size_t k = 0; k < line.moves.size(); ++k) {
    g.moves += line.moves[k];
    if (k % 7 == 3) {
      g.moves += "!";
      g.comments.push_back({static_cast<uint8_t>(k % 5), 0, 0,
                            "comment " + std::to_string(k) + " with some words to wrap"});
    }
    g.moves += " ";
    if (k % 11 == 5) g.moves += "( " + line.others[k] + " ) ";
  }
  return g;
}

// Random move and comment bytes: the walker reports a defect in most of them.
fixture_game damaged_game(seeded_random& r) {
  fixture_game g;
  for (int k = random_between(r, 1, 30); k > 0; --k)
    g.moves += "#" + std::to_string(random_below(r, 256)) + " ";
  for (int k = random_below(r, 40); k > 0; --k)
    g.raw_comments.push_back(
        static_cast<uint8_t>(random_chance(r, 300) ? 255 : random_below(r, 256)));
  return g;
}

class ExportThreads : public testing::Test {
 protected:
  temp_dir dir;

  // 160 games, every tenth damaged, with games 7 and 90 unreadable (their
  // header checksums fail).
  void SetUp() override {
    seeded_random r{11};
    std::vector<fixture_game> games;
    for (int n = 1; n <= 160; ++n)
      games.push_back(n % 10 == 4 ? damaged_game(r) : played_game(r, n));
    games[20].fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40";
    games[20].moves = "e5d6 e8d7";
    games[20].comments.clear();
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
    ASSERT_TRUE(damage_header(dir.file("games"), 7, 3, 0x01, false));
    ASSERT_TRUE(damage_header(dir.file("games"), 90, 8, 0x10, false));
  }

  struct outcome {
    run_result run;
    std::string text;  // the text file written
  };

  // Runs rktext -e -j threads (no -j when threads is empty) with the options
  // and the text file name; out.txt holds "earlier\n" before, for -a.
  outcome exported(const std::string& threads, std::vector<std::string> options,
                   const std::string& text_file = "out.txt") {
    EXPECT_TRUE(write_file(dir.file("out.txt"), "earlier\n"));
    std::vector<std::string> args = {"-e"};
    if (!threads.empty()) args.insert(args.end(), {"-j", threads});
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {text_file, "games"});
    outcome o;
    o.run = run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path);
    if (text_file != "-") o.text = read_file(dir.file(text_file));
    return o;
  }
};

TEST_F(ExportThreads, SameTextAndMessagesWhateverTheNumberOfThreads) {
  const std::vector<std::vector<std::string>> option_sets = {
      {},
      {"-q"},
      {"-f", "cb", "-u"},
      {"-f", "pgn_no_nag", "-s", "-q"},
      {"-S", "-r", "5-120"},
      {"-r", "90-91"},
      {"-r", "8"},
      {"-a", "-u", "-S", "-s"},
  };
  for (const std::string text_file : {"out.txt", "-"}) {
    for (const std::vector<std::string>& options : option_sets) {
      std::string shown = text_file;
      for (const std::string& o : options) shown += " " + o;
      const outcome one = exported("1", options, text_file);
      ASSERT_EQ(one.run.status, 0) << shown;
      const std::string& text = text_file == "-" ? one.run.out : one.text;
      ASSERT_GT(text.size(), 0u) << shown;
      for (const std::string threads : {"2", "4", "64", ""}) {
        const outcome many = exported(threads, options, text_file);
        EXPECT_EQ(many.run.status, one.run.status) << shown << " -j " << threads;
        EXPECT_EQ(many.text, one.text) << shown << " -j " << threads;
        EXPECT_EQ(many.run.out, one.run.out) << shown << " -j " << threads;
        EXPECT_EQ(many.run.err, one.run.err) << shown << " -j " << threads;
      }
    }
  }
  // The messages compared above are there: both kinds of damage were met.
  const std::string messages = exported("4", {"-q"}).run.out;
  EXPECT_NE(messages.find("game 7: checksum error\ngame 14 "), std::string::npos) << messages;
  EXPECT_NE(messages.find("game 90: checksum error\n"), std::string::npos) << messages;
  EXPECT_NE(messages.find("out of range\n"), std::string::npos) << messages;
}

TEST_F(ExportThreads, TextAndMessagesOnOneStreamInTheSameOrder) {
  // On a terminal, standard output and standard error are one stream: the
  // progress lines, the messages and (with "-") the text come in the order a
  // single thread writes them, each message after the text written before it.
  for (const char* text_file : {"out.txt", "-"}) {
    const run_result one =
        run_on_terminal("rktext", {"-e", "-j", "1", text_file, "games"}, dir.path);
    ASSERT_EQ(one.status, 0) << text_file;
    ASSERT_NE(one.out.find("99%\r"), std::string::npos) << text_file;
    for (const char* threads : {"3", "8"}) {
      const run_result many =
          run_on_terminal("rktext", {"-e", "-j", threads, text_file, "games"}, dir.path);
      EXPECT_EQ(many.status, 0) << text_file << " -j " << threads;
      EXPECT_EQ(many.out, one.out) << text_file << " -j " << threads;
    }
  }
}

TEST_F(ExportThreads, AFailedWriteIsReportedOnceAsWithOneThread) {
  const outcome one = exported("1", {"-q"}, "/dev/full");
  EXPECT_EQ(one.run.status, 1);
  const std::string message = "error writing \"/dev/full\"\n";
  ASSERT_GE(one.run.out.size(), message.size());
  EXPECT_EQ(one.run.out.find(message), one.run.out.size() - message.size());
  const outcome many = exported("4", {"-q"}, "/dev/full");
  EXPECT_EQ(many.run.status, 1);
  EXPECT_EQ(many.run.out, one.run.out);
  EXPECT_EQ(many.run.err, one.run.err);
}

TEST_F(ExportThreads, ImportTakesJAndGivesTheSameDatabase) {
  // The import gives the same database bytes and the same messages, with
  // line numbers, for a file with bad moves whatever -j says.
  std::string pgn = exported("1", {"-q"}).text;
  pgn += "[White \"x\"]\n\n1. e4 e5 2. Ke3 Nf6 *\n\n[White \"y\"]\n\n1. d4 zz 2. c4 *\n";
  ASSERT_TRUE(write_file(dir.file("in.pgn"), pgn));
  std::string first_out;
  std::string first_db;
  for (const std::string threads : {"1", "4", ""}) {
    const std::string db = "imported" + threads;
    std::vector<std::string> args = {"-i", "-I"};
    if (!threads.empty()) args.insert(args.end(), {"-j", threads});
    args.insert(args.end(), {"in.pgn", db});
    const run_result r = run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path);
    EXPECT_EQ(r.status, 0) << threads;
    std::string out = r.out;
    // The database's name is in the "creating database" line.
    for (std::size_t at; (at = out.find(db)) != std::string::npos;)
      out.replace(at, db.size(), "DB");
    const std::string bytes = read_file(dir.file(db + ".cbf")) + read_file(dir.file(db + ".cbi"));
    if (threads == "1") {
      EXPECT_NE(out.find("in.pgn("), std::string::npos) << out;
      first_out = out;
      first_db = bytes;
    } else {
      EXPECT_EQ(out, first_out) << threads;
      EXPECT_EQ(bytes, first_db) << threads;
    }
  }
}

}  // namespace
