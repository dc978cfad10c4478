// rkjoin as users run it: the built program on databases in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/db/fixture.h"
#include "testsupport/db/read_back.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// Each test gets its own temp_dir, and rkjoin runs with it as working directory, so database names
// in the arguments are relative to it; a name stands for the pair name.cbf and name.cbi, which cbf
// and cbi read whole and entries reads as index numbers.
class JoinTest : public testing::Test {
 protected:
  temp_dir dir;

  run_result join(const std::vector<std::string>& args) {
    return run_program(program_path("rkjoin"), args, dir.path);
  }
  std::string cbf(const std::string& name) { return read_file(dir.file(name + ".cbf")); }
  std::string cbi(const std::string& name) { return read_file(dir.file(name + ".cbi")); }
  std::vector<uint32_t> entries(const std::string& name) {
    return index_entries(dir.file(name + ".cbi"));
  }
  void make(const std::string& name, const std::vector<fixture_game>& games) {
    // write_fixture_db returns an error text, empty on success; the assertion stops the test
    // before rkjoin runs on a database that was not written.
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }
};

// Everything after the banner line, which carries the build date.
std::string after_banner(const std::string& out) {
  // rfind with position 0 is a starts-with test; when the output has no newline at all, the empty
  // string returned makes the caller's comparison fail too.
  EXPECT_EQ(out.rfind("RKJOIN V1.0 [", 0), 0u) << out;
  std::size_t nl = out.find('\n');
  return nl == std::string::npos ? "" : out.substr(nl + 1);
}

TEST_F(JoinTest, FastMergeIntoNewOutputCopiesTheFilesExactly) {
  make("src", numbered_games(10));
  run_result r = join({"-o", "out", "src"});
  EXPECT_EQ(r.status, 0);
  // An output that does not yet exist is made as an exact copy of the only source, and the
  // progress line ends in a carriage return rather than a newline.
  EXPECT_EQ(after_banner(r.out), "creating database out\nmerging src (10 games)\n100%\r");
  EXPECT_EQ(cbf("out"), cbf("src"));
  EXPECT_EQ(cbi("out"), cbi("src"));
}

// Sources whose entries are not in file order (two swapped; a whole index in
// another order, as a sort leaves it before its copy): the fast merge says so
// and merges them game by game, so that every game the source's index names
// arrives once, in index order, and the output passes the checker.
TEST_F(JoinTest, FastMergeOfAnIndexOutOfFileOrderGoesGameByGame) {
  const std::vector<std::vector<int>> orders = {{2, 1, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 6, 5}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(testing::PrintToString(order));
    make("src", numbered_games(6));
    make("out", numbered_games(2));
    const std::vector<uint32_t> raw = entries("src");
    // The test treats index entry j as a game's file offset plus j + 1, keeps the first four
    // bytes, and rewrites entries 1 to 6 so that slot n points at game order[n-1]: for order {2,
    // 1, ...} slot 1 becomes raw[2] - 3 + 2 and slot 2 becomes raw[1] - 2 + 3.
    std::string index = cbi("src").substr(0, 4);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const uint32_t n = static_cast<uint32_t>(k + 1);
      const uint32_t offset = raw[static_cast<std::size_t>(order[k])] - order[k] - 1;
      const uint32_t v = offset + n + 1;
      index += std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    }
    // The bytes after entry 6 (from byte 4 * 7) are copied unchanged.
    index += cbi("src").substr(4 * (order.size() + 1));
    ASSERT_TRUE(write_file(dir.file("src.cbi"), index));
    // Read after the rewrite, so the names come in the new index order, the order the merged games
    // must keep after out's own two.
    const std::vector<std::string> source_players = players_of(dir.file("src"));

    run_result r = join({"-q", "-o", "out", "src"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "src: its games are not stored in index order; merging them one by one\n");
    std::vector<std::string> players = players_of(dir.file("out"));
    ASSERT_EQ(players.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(players.begin() + 2, players.end()), source_players);
    // rkverify is run on the output to check that the game-by-game merge left a consistent
    // database.
    run_result v = run_program(program_path("rkverify"), {"-q", "out"}, dir.path);
    EXPECT_EQ(v.status, 0) << v.out;
    // All four files are removed before the next order, whose make calls write both databases
    // again.
    std::remove(dir.file("out.cbf").c_str());
    std::remove(dir.file("out.cbi").c_str());
    std::remove(dir.file("src.cbf").c_str());
    std::remove(dir.file("src.cbi").c_str());
  }
}

// Sources that cannot be opened (no such database, a pattern that names none,
// a list file that is not there): each is reported, the others are merged,
// the run fails, and an output that no source reached is never created.
TEST_F(JoinTest, SourcesThatCannotBeOpenedFailTheRunAndCreateNothing) {
  // numbered_games(count, first) names its players "Player n-Other" from n = first; here a single
  // game with player 1.
  make("a", numbered_games(1, 1));
  const struct {
    std::vector<std::string> args;
    std::string out;
    bool created;
  } cases[] = {
      {{"-q", "-o", "j", "nosuchdb"}, "", false},
      {{"-q", "-o", "j", "-f", "nolist"}, "error opening listfile \"nolist\"\n", false},
      {{"-q", "-s", "-o", "j", "nosuch*"}, "", false},
      {{"-q", "-o", "j", "nosuchdb", "a"}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    run_result r = join(c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    // Where no exact text is expected, the output must still not be empty: some message reports
    // the source.
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(file_exists(dir.file("j.cbf")), c.created);
    EXPECT_EQ(file_exists(dir.file("j.cbi")), c.created);
    if (c.created) {
      EXPECT_EQ(players_of(dir.file("j")), (std::vector<std::string>{"Player 1-Other"}));
    }
    std::remove(dir.file("j.cbf").c_str());
    std::remove(dir.file("j.cbi").c_str());
  }
}

TEST_F(JoinTest, FastMergeTwiceRebasesTheSecondCopy) {
  make("src", numbered_games(10));
  run_result r = join({"-q", "-o", "out", "src", "src"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  std::vector<uint32_t> src = entries("src"), out = entries("out");
  // Ten games give twelve entries; the doubled output has twenty games and twenty-two entries.
  ASSERT_EQ(src.size(), 12u);
  ASSERT_EQ(out.size(), 22u);
  EXPECT_EQ(out[0], 21u);
  const uint32_t size = static_cast<uint32_t>(cbf("src").size());
  // Entries of the second copy point past the size bytes of the first and carry game numbers ten
  // higher, which the offset-plus-number form adds as a further 10: out[11] is src[1] + size + 10.
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(out[10 + i], src[i] + size + 10) << "entry " << 10 + i;
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(out[i], src[i]) << "entry " << i;
  EXPECT_EQ(cbf("out"), cbf("src") + cbf("src"));
  std::vector<std::string> players = players_of(dir.file("out"));
  ASSERT_EQ(players.size(), 20u);
  EXPECT_EQ(players[10], "Player 1-Other");
  EXPECT_EQ(players[19], "Player 10-Other");
}

TEST_F(JoinTest, SlowMergeAppliesTheRangeAndDropsDeletedGames) {
  std::vector<fixture_game> games = numbered_games(6);
  games[3].deleted = true;  // game 4
  make("src", games);
  // The output already holds two games, so the check below on its leading bytes shows the merge
  // only appended.
  make("out", numbered_games(2, 101));
  const std::string before = cbf("out");

  run_result r = join({"-s", "-r", "3-5", "-o", "out", "src"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out), "merging src (6 games)\n33%\r100%\r");
  // Range 3-5 keeps games 3 and 5 of the source; game 4 is dropped as deleted.
  EXPECT_EQ(players_of(dir.file("out")),
            (std::vector<std::string>{"Player 101-Other", "Player 102-Other", "Player 3-Other",
                                      "Player 5-Other"}));
  EXPECT_EQ(cbf("out").substr(0, before.size()), before);

  // The fast merge ignores the range and copies deleted games as they are.
  run_result fast = join({"-q", "-r", "3-5", "-o", "fast", "src"});
  EXPECT_EQ(fast.status, 0);
  EXPECT_EQ(cbf("fast"), cbf("src"));
  EXPECT_EQ(players_of(dir.file("fast")).size(), 6u);
}

TEST_F(JoinTest, SlowMergeRangesAreClampedToEachSource) {
  make("a", numbered_games(3));
  make("b", numbered_games(8, 11));
  // The range is cut to each source's size: a has only 3 games, so 5-9 leaves its game 3; b's
  // eight games (players 11 to 18) give 5-8, players 15 to 18.
  run_result r = join({"-q", "-s", "-r", "5-9", "-o", "out", "a", "b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(players_of(dir.file("out")),
            (std::vector<std::string>{"Player 3-Other", "Player 15-Other", "Player 16-Other",
                                      "Player 17-Other", "Player 18-Other"}));
}

TEST_F(JoinTest, SlowMergePassesOverUnreadableGames) {
  make("src", numbered_games(3));
  std::string bytes = cbf("src");
  std::vector<uint32_t> e = entries("src");
  // Offset of game 2 is e[2] - 3 under the offset-plus-number form; byte 13 of its record is the
  // checksum, flipped so the game fails its check while games 1 and 3 still merge and the run
  // succeeds.
  bytes[e[2] - 3 + 13] ^= 0x55;  // checksum byte of game 2
  write_file(dir.file("src.cbf"), bytes);
  run_result r = join({"-q", "-s", "-o", "out", "src"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "game 2: checksum error\n");
  EXPECT_EQ(players_of(dir.file("out")),
            (std::vector<std::string>{"Player 1-Other", "Player 3-Other"}));
}

TEST_F(JoinTest, WildcardThatMatchesTheOutputSkipsIt) {
  mkdir(dir.file("db").c_str(), 0777);
  make("db/one", numbered_games(2));
  make("db/two", numbered_games(3, 11));
  make("db/out", numbered_games(1, 101));
  // Both merge modes run against the same output, so it ends with 101 followed by the other two
  // databases' five games twice; wildcard matches are printed upper-cased, hence db/OUT.
  for (const char* mode : {"", "-s"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"-q", "-o", "db/out", "db/*"};
    if (*mode) args.insert(args.begin(), mode);
    run_result r = join(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ignoring db/OUT; this is the output database!\n");
  }
  EXPECT_EQ(players_of(dir.file("db/out")),
            (std::vector<std::string>{"Player 101-Other", "Player 1-Other", "Player 2-Other",
                                      "Player 11-Other", "Player 12-Other", "Player 13-Other",
                                      "Player 1-Other", "Player 2-Other", "Player 11-Other",
                                      "Player 12-Other", "Player 13-Other"}));
}

TEST_F(JoinTest, OutputCreatedByTheRunIsNoSourceOfItsOwnWildcard) {
  make("one", numbered_games(2));
  run_result r = join({"-o", "games", "*"});
  EXPECT_EQ(r.status, 0);
  // "*" finds only ONE: the output made by this run does not become a source, and its files are
  // exact copies.
  EXPECT_EQ(after_banner(r.out), "creating database games\nmerging ONE (2 games)\n100%\r");
  EXPECT_EQ(cbf("games"), cbf("one"));
  EXPECT_EQ(cbi("games"), cbi("one"));
}

TEST_F(JoinTest, OutputSpeltAnotherWayIsNeverMergedIntoItself) {
  make("games", numbered_games(2));
  mkdir(dir.file("sub").c_str(), 0777);
  symlink("../games.cbf", dir.file("sub/link.cbf").c_str());
  symlink("../games.cbi", dir.file("sub/link.cbi").c_str());
  // The list names the output twice, once with a capital and the .cbf extension; both are reported
  // upper-cased and without extension.
  write_file(dir.file("list"), "games ./Games.cbf\n");
  const std::string games = cbf("games"), index = cbi("games");
  // Operands are used as typed; list file names are upper-cased.
  struct {
    std::vector<std::string> sources;
    std::string out;
  } cases[] = {
      {{"GAMES"}, "ignoring GAMES; this is the output database!\n"},
      {{"./games"}, "ignoring ./games; this is the output database!\n"},
      {{"sub/link"}, "ignoring sub/link; this is the output database!\n"},
      {{"sub/../games.cbf"}, "ignoring sub/../games; this is the output database!\n"},
      {{"g*"}, "ignoring GAMES; this is the output database!\n"},
      {{"-f", "list"},
       "ignoring GAMES; this is the output database!\n"
       "ignoring ./GAMES; this is the output database!\n"},
  };
  // Every spelling is tried in both merge modes, and the output's files must come out byte for
  // byte as before each time.
  for (const char* mode : {"-q", "-qs"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(mode + testing::PrintToString(c.sources));
      std::vector<std::string> args = {mode, "-o", "games"};
      args.insert(args.end(), c.sources.begin(), c.sources.end());
      run_result r = join(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(cbf("games"), games);
      EXPECT_EQ(cbi("games"), index);
    }
  }
}

TEST_F(JoinTest, SourceThatCannotBeOpenedStopsItsOperand) {
  mkdir(dir.file("db").c_str(), 0777);
  make("db/a", numbered_games(1, 1));
  make("db/b", numbered_games(1, 2));
  make("db/c", numbered_games(1, 3));
  make("last", numbered_games(1, 4));
  unlink(dir.file("db/b.cbi").c_str());
  run_result r = join({"-q", "-o", "out", "db/*", "last"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening file \"db/B.cbi\"\n");
  // a before the failure, c of the same operand not, the next operand again.
  EXPECT_EQ(players_of(dir.file("out")),
            (std::vector<std::string>{"Player 1-Other", "Player 4-Other"}));
}

TEST_F(JoinTest, ListFileNamesAreMergedUntilTheFirstFailure) {
  make("a", numbered_games(1, 1));
  make("c", numbered_games(1, 3));
  // The "# first" and the carriage return name no database: otherwise the first error would not be
  // about MISSING.
  write_file(dir.file("list"), "a # first\r\nmissing c\n");
  run_result r = join({"-q", "-o", "out", "-f", "list"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening file \"MISSING.cbf\"\n");
  EXPECT_EQ(players_of(dir.file("out")), (std::vector<std::string>{"Player 1-Other"}));

  // A list file that cannot be opened fails the run; the other sources are
  // still merged.
  run_result nolist = join({"-q", "-o", "out2", "-f", "nolist", "c"});
  EXPECT_EQ(nolist.status, 1);
  EXPECT_EQ(nolist.out, "error opening listfile \"nolist\"\n");
  EXPECT_EQ(players_of(dir.file("out2")), (std::vector<std::string>{"Player 3-Other"}));
}

TEST_F(JoinTest, SourceShorterThanItsIndexLeavesTheOutputAlone) {
  make("src", numbered_games(3));
  make("out", numbered_games(2, 101));
  std::vector<uint32_t> e = entries("src");
  const uint32_t game3 = e[3] - 4;
  // game3 is game 3's file offset under the offset-plus-number form; the file is cut five bytes
  // into that game.
  write_file(dir.file("src.cbf"), cbf("src").substr(0, game3 + 5));  // cut inside game 3
  const std::string games = cbf("out"), index = cbi("out");
  for (const char* mode : {"", "-s"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"-q", "-o", "out", "src"};
    if (*mode) args.insert(args.begin(), mode);
    run_result r = join(args);
    // The fast merge fails on the short file and leaves out's files as they were; the slow merge
    // below takes the two whole games, giving four players.
    if (*mode == '\0') {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "error reading file \"src.cbf\" (EOF)\n");
      EXPECT_EQ(cbf("out"), games);
      EXPECT_EQ(cbi("out"), index);
    } else {
      // Checked game by game: the two whole games are merged, the cut one is reported.
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.out.find("(EOF)"), std::string::npos) << r.out;
      EXPECT_EQ(players_of(dir.file("out")).size(), 4u);
    }
  }
}

TEST_F(JoinTest, FastMergeWhoseWriteFailsKeepsTheOutputAsItWas) {
  // 400 games of 40 move bytes: about 32 KB, past a file size limit of 24 KB.
  std::vector<fixture_game> games = numbered_games(400);
  std::string moves;
  for (int i = 0; i < 20; ++i) moves += "g1f3 g8f6 f3g1 f6g8 ";
  for (fixture_game& g : games) g.moves = moves;
  make("src", games);
  make("out", numbered_games(2, 101));
  const std::string before_games = cbf("out"), before_index = cbi("out");
  // bash's ulimit -f counts 1024-byte blocks, so 24 means 24 KB; ignoring XFSZ makes the oversized
  // write fail with an error instead of the signal ending rkjoin, and "$0" is the program path
  // passed after the script.
  run_result r = run_program(
      "/bin/bash",
      {"-c", "trap '' XFSZ; ulimit -f 24; exec \"$0\" -q -o out src", program_path("rkjoin")},
      dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error writing file \"out.cbf\"\n");
  // The failed write must not leave a partial append: both files compare equal to their contents
  // from before the run.
  EXPECT_EQ(cbf("out"), before_games);
  EXPECT_EQ(cbi("out"), before_index);
}

TEST_F(JoinTest, EmptySourceMergesAsNothing) {
  make("empty", {});
  make("out", numbered_games(2));
  const std::string games = cbf("out"), index = cbi("out");
  for (const char* mode : {"", "-s"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"-o", "out", "empty"};
    if (*mode) args.insert(args.begin(), mode);
    run_result r = join(args);
    EXPECT_EQ(r.status, 0);
    // A source with no games prints its header line without a progress line, and both modes leave
    // the output unchanged.
    EXPECT_EQ(after_banner(r.out), "merging empty (0 games)\n");
    EXPECT_EQ(cbf("out"), games);
    EXPECT_EQ(cbi("out"), index);
  }
}

TEST_F(JoinTest, OutputWithOneFileMissingIsNeverCreatedAfresh) {
  make("src", numbered_games(2));
  make("out", numbered_games(3));
  const std::string games = cbf("out");
  unlink(dir.file("out.cbi").c_str());
  // With only out.cbf present, the run refuses rather than making a new database, leaving out.cbf
  // untouched and creating no out.cbi.
  run_result r = join({"-q", "-o", "out", "src"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening database out\n");
  EXPECT_EQ(cbf("out"), games);
  EXPECT_FALSE(file_exists(dir.file("out.cbi")));
}

TEST_F(JoinTest, CommandLineErrors) {
  const std::string usage =
      "usage: rkjoin [options] -o output-database dbspec [... dbspec]\n"
      "options:\n"
      "  -f listfile\tread from list of additional databases to merge\n"
      "  -q\t\tquiet\n"
      "  -r x-y\tspecify the first and last game to merge (slow merge only)\n"
      "  -s\t\tslow merge (with error checking)\n";
  struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, usage},
      {{"-o", "out"}, usage},
      {{"-t", "-o", "out", "src"}, usage},
      {{"-x", "-o", "out", "src"}, usage},
      {{"-o"}, usage},
      {{"-r", "5-2", "-o", "out", "src"}, "invalid range\n"},
      {{"-r", "0-5", "-o", "out", "src"}, "invalid range\n"},
      {{"-q", "src"}, "no output database specified\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    run_result r = join(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  // None of these failed command lines may have created the output database.
  EXPECT_FALSE(file_exists(dir.file("out.cbf")));
}

}  // namespace
