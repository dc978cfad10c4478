// rktext -u (texts as UTF-8) and "-" (the text on standard input or output)
// as a user runs them: the built program on fixture databases and generated
// PGN, the bytes written, the messages and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/fixture.h"
#include "testsupport/db/rktext_runs.h"
#include "testsupport/run.h"
#include "testsupport/seeded_random.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

// Müller,J-Peña,J in Zürich, with the game comment "très bien ±".
fixture_game accented() {
  fixture_game g;
  g.players =
      "M\x81ller,J-Pe\xA4"
      "a,J";
  g.source = "Z\x81rich";
  g.year = 1990;
  g.result = 2;
  g.moves = "e2e4 e7e5";
  g.comments = {{0, 0, 0, "tr\x8As bien \xBB"}};
  return g;
}

class Utf8Streams : public testing::Test {
 protected:
  temp_dir dir;

  void make(const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  }
  run_result rktext(const std::vector<std::string>& args, const std::string& in = "") {
    return run_program("rktext", args, dir.path, in);
  }
};

TEST_F(Utf8Streams, EveryFormatWritesTheStoredTextsAsUtf8) {
  make({accented()});
  const struct {
    const char* format;
    std::string with_u;
    std::string without_u;
  } cases[] = {
      {"pgn",
       "[Event \"?\"]\n[Site \"Z\u00FCrich\"]\n[Date \"1990.??.??\"]\n[Round \"?\"]\n"
       "[White \"M\u00FCller, J.\"]\n[Black \"Pe\u00F1a, J.\"]\n[Result \"1-0\"]\n\n"
       "{tr\u00E8s bien \u00B1} 1. e4 e5 1-0\n\n",
       "[Event \"?\"]\n[Site \"Zuerich\"]\n[Date \"1990.??.??\"]\n[Round \"?\"]\n"
       "[White \"Mueller, J.\"]\n[Black \"Pena, J.\"]\n[Result \"1-0\"]\n\n"
       "{tres bien +/-} 1. e4 e5 1-0\n\n"},
      {"pgn_no_nag",
       "[Event \"?\"]\n[Site \"Z\u00FCrich\"]\n[Date \"1990.??.??\"]\n[Round \"?\"]\n"
       "[White \"M\u00FCller, J.\"]\n[Black \"Pe\u00F1a, J.\"]\n[Result \"1-0\"]\n\n"
       "{tr\u00E8s bien \u00B1} 1. e4 e5 1-0\n\n",
       "[Event \"?\"]\n[Site \"Zuerich\"]\n[Date \"1990.??.??\"]\n[Round \"?\"]\n"
       "[White \"Mueller, J.\"]\n[Black \"Pena, J.\"]\n[Result \"1-0\"]\n\n"
       "{tres bien +/-} 1. e4 e5 1-0\n\n"},
      {"cb",
       "M\u00FCller,J - Pe\u00F1a,J\nZ\u00FCrich, 1990\n"
       "tr\u00E8s bien \u00B1 1. e4 e5 1-0\n\n",
       "Mueller,J - Pena,J\nZuerich, 1990\ntres bien +/- 1. e4 e5 1-0\n\n"},
  };
  for (const auto& c : cases) {
    run_result r = rktext({"-e", "-q", "-u", "-f", c.format, "u.txt", "games"});
    EXPECT_EQ(r.status, 0) << c.format;
    EXPECT_EQ(r.out, "") << c.format;
    EXPECT_EQ(read_file(dir.file("u.txt")), c.with_u) << c.format;
    r = rktext({"-e", "-q", "-f", c.format, "plain.txt", "games"});
    EXPECT_EQ(r.status, 0) << c.format;
    EXPECT_EQ(read_file(dir.file("plain.txt")), c.without_u) << c.format;
  }
}

TEST_F(Utf8Streams, ExportToStandardOutputIsTheFileExportWithMessagesOnStandardError) {
  make({accented(), accented(), accented()});
  const struct {
    std::vector<std::string> options;
  } cases[] = {{{}}, {{"-u"}}, {{"-f", "cb", "-S"}}, {{"-r", "2-3", "-u", "-f", "pgn_no_nag"}}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-e", "-q"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::vector<std::string> to_file = args;
    to_file.insert(to_file.end(), {"file.txt", "games"});
    ASSERT_EQ(rktext(to_file).status, 0);
    args.insert(args.end(), {"-", "games"});
    run_result r = rktext(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(dir.file("file.txt")));
    EXPECT_EQ(r.err, "");
    // Without -q the banner goes to standard error, the text stays clean.
    args.erase(args.begin() + 1);
    r = rktext(args);
    EXPECT_EQ(r.out, read_file(dir.file("file.txt")));
    EXPECT_EQ(r.err.rfind("RKTEXT V1.3f [", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  // A game that cannot be read is reported on standard error.
  std::string cbf = read_file(dir.file("games.cbf"));
  cbf[0] = static_cast<char>(cbf[0] ^ 0x01);
  ASSERT_TRUE(write_file(dir.file("games.cbf"), cbf));
  run_result r = rktext({"-e", "-q", "-r", "1", "-", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "game 1: checksum error\n");
}

TEST_F(Utf8Streams, ImportFromStandardInputStoresWhatTheFileImportStores) {
  // Letters only: a symbol's UTF-8 form is for reading, the import takes it
  // as an unknown character.
  fixture_game g = accented();
  g.comments[0].text = "tr\x8As bien";
  make({g, g});
  const std::string pgn = rktext({"-e", "-q", "-u", "-", "games"}).out;
  ASSERT_FALSE(pgn.empty());
  ASSERT_EQ(import_text(dir, pgn, {"-q"}, "from_file").status, 0);
  run_result r = rktext({"-i", "-", "from_stdin"}, pgn);
  EXPECT_EQ(r.status, 0);
  // Messages stay on standard output: the text comes from standard input.
  EXPECT_EQ(without_banner(r.out), "creating database from_stdin\ngame: 2\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir.file("from_stdin.cbf")), read_file(dir.file("from_file.cbf")));
  EXPECT_EQ(read_file(dir.file("from_stdin.cbi")), read_file(dir.file("from_file.cbi")));
  // And the accented texts came back as their stored bytes.
  EXPECT_EQ(read_file(dir.file("from_stdin.cbf")), read_file(dir.file("games.cbf")));
}

// Names, places and comments drawn from a pool of every stored letter and
// some ASCII; the same seed gives the same games on every machine.
std::string accented_pgn(int games, seeded_random& rng) {
  const char* const letters[] = {
      "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7", "\u00EA",
      "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5", "\u00C9", "\u00E6",
      "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9", "\u00FF", "\u00D6", "\u00DC",
      "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "\u00DF", "a",      "e",
      "o",      "n",      "r",      "s",      "t",      "l"};
  const int pool = static_cast<int>(std::size(letters));
  auto word = [&](int lo, int hi) {
    std::string w = random_chance(rng, 500) ? "M" : "S";
    for (int n = random_between(rng, lo, hi); n > 0; --n) w += letters[random_below(rng, pool)];
    return w;
  };
  std::string pgn;
  for (int g = 0; g < games; ++g) {
    pgn += "[Event \"" + word(2, 8) + " Open\"]\n[Site \"" + word(3, 9) + "\"]\n";
    pgn += "[Date \"19" + std::to_string(50 + random_below(rng, 50)) + ".??.??\"]\n";
    pgn += "[White \"" + word(3, 10) + ", " + word(1, 1) + "\"]\n";
    pgn += "[Black \"" + word(3, 10) + ", " + word(2, 6) + "\"]\n[Result \"1-0\"]\n\n";
    pgn += "1. e4 {" + word(1, 6) + " " + word(1, 6) + "} e5 2. Nf3 Nc6 1-0\n\n";
  }
  return pgn;
}

TEST_F(Utf8Streams, AccentedNamesRoundTripByteForByteThroughUtf8) {
  seeded_random rng{21};
  ASSERT_EQ(import_text(dir, accented_pgn(200, rng), {"-q"}, "first").status, 0);
  const run_result utf8 = rktext({"-e", "-q", "-u", "-", "first"});
  ASSERT_EQ(utf8.status, 0);
  ASSERT_EQ(rktext({"-i", "-q", "-", "second"}, utf8.out).status, 0);
  const std::string first = read_file(dir.file("first.cbf"));
  ASSERT_GT(first.size(), 200u * 40);
  EXPECT_EQ(read_file(dir.file("second.cbf")), first);
  EXPECT_EQ(read_file(dir.file("second.cbi")), read_file(dir.file("first.cbi")));
  // The plain text spells the letters out, which no import can undo.
  const run_result plain = rktext({"-e", "-q", "-", "first"});
  ASSERT_EQ(rktext({"-i", "-q", "-", "third"}, plain.out).status, 0);
  EXPECT_NE(read_file(dir.file("third.cbf")), first);
}

TEST_F(Utf8Streams, ProgressOnATerminalOnlyAndItsLineEndedBeforeTheNextMessage) {
  make({accented(), accented(), accented()});
  std::string cbf = read_file(dir.file("games.cbf"));
  cbf[0] = static_cast<char>(cbf[0] ^ 0x01);  // game 1's checksum no longer fits
  ASSERT_TRUE(write_file(dir.file("games.cbf"), cbf));
  run_result r = run_on_terminal("rktext", {"-e", "out.pgn", "games"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::size_t banner_end = r.out.find("]\n");
  ASSERT_NE(banner_end, std::string::npos);
  EXPECT_EQ(r.out.substr(banner_end + 2), "game 1: checksum error\n33%\r66%\r100%\r\n");
  // The text on standard output: the progress goes to the terminal on
  // standard error, ended as well.
  r = run_on_terminal("rktext", {"-e", "-q", "-r", "2", "-", "games"}, dir.path);
  EXPECT_EQ(r.out.substr(0, 12), "[Event \"?\"]\n");
  r = rktext({"-e", "out.pgn", "games"});
  EXPECT_EQ(r.out.substr(r.out.find("]\n") + 2), "game 1: checksum error\n");
  // -q: no progress on a terminal either.
  r = run_on_terminal("rktext", {"-e", "-q", "out.pgn", "games"}, dir.path);
  EXPECT_EQ(r.out, "game 1: checksum error\n");
  // The import's count of games read.
  const std::string pgn = read_file(dir.file("out.pgn"));
  ASSERT_TRUE(write_file(dir.file("in.pgn"), pgn + pgn + pgn));
  r = run_on_terminal("rktext", {"-i", "in.pgn", "again"}, dir.path);
  EXPECT_EQ(without_banner(r.out), "creating database again\ngame: 5\r\ngame: 6\n");
  r = rktext({"-i", "in.pgn", "again"});
  EXPECT_EQ(without_banner(r.out), "game: 6\n");
}

}  // namespace
