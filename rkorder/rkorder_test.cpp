// rkorder as users run it: the built program on fixture databases in a
// temporary directory; stdout, exit status and the bytes left on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/runtime/byteorder.h"
#include "testsupport/db/fixture.h"
#include "testsupport/db/read_back.h"
#include "testsupport/run.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

const std::string usage =
    "usage: rkorder [options] database [... database]\n"
    "options:\n"
    "  -f listfile\tread from list of additional databases to sort\n"
    "  -k\t\tspecify sort-key (default = \"ysrwb\")\n"
    "  -q\t\tquiet\n"
    "  -r x-y\tspecify the first and last game to sort\n"
    "sort-key is one or more of:\n"
    "  w\t\tWhite player name\n"
    "  b\t\tBlack player name\n"
    "  s\t\tSource information\n"
    "  r\t\tRound number\n"
    "  e\t\tECO code\n"
    "  y\t\tYear\n"
    "  n\t\tNumber of moves\n";

// Bytes of an index entry for game n at offset.
std::string entry(uint32_t n, uint32_t offset) {
  uint8_t b[4];
  put_be32(b, offset + n + 1);
  return std::string(reinterpret_cast<char*>(b), 4);
}

uint32_t entry_at(const std::string& cbi, uint32_t n) {
  return get_be32(reinterpret_cast<const uint8_t*>(cbi.data()) + 4 * n) - n - 1;
}

class Rkorder : public testing::Test {
 protected:
  temp_dir dir;
  std::string db = dir.file("games");
  std::string cbf_before, cbi_before;
  std::vector<std::string> bytes_before;  // each game's stored bytes
  std::vector<read_game> games_before;

  void make(const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(db, games), "");
    cbf_before = read_file(db + ".cbf");
    cbi_before = read_file(db + ".cbi");
    bytes_before = game_bytes(db);
    games_before = read_games(db);
  }

  run_result run(std::vector<std::string> args) {
    return run_program(std::string(RK_BIN_DIR) + "/rkorder", args, dir.path);
  }

  // After a successful reorganisation: the games, in the order of the original
  // game numbers given (1-based), are stored one after another; the index
  // describes them; every game reads back whole and equal; nothing of the
  // sort's own files remains beside it.
  void expect_reordered(const std::vector<int>& order) {
    std::string cbf;
    std::vector<read_game> games;
    for (int n : order) {
      cbf += bytes_before.at(static_cast<std::size_t>(n - 1));
      games.push_back(games_before.at(static_cast<std::size_t>(n - 1)));
    }
    EXPECT_EQ(read_file(db + ".cbf"), cbf);
    EXPECT_EQ(game_bytes(db).size(), order.size());
    EXPECT_EQ(read_games(db), games);
    run_result v = run_program(std::string(RK_BIN_DIR) + "/rkverify", {"-q", db}, dir.path);
    EXPECT_EQ(v.status, 0) << v.out;
    const std::string dir_part = db.substr(0, db.rfind('/') + 1);
    const std::string base = db.substr(db.rfind('/') + 1);
    for (const char* f : {".new.cbf", ".new.cbi", ".old.cbf", ".old.cbi", ".replacing"})
      EXPECT_FALSE(file_exists(dir_part + "." + base + f)) << f;
  }

  std::vector<std::string> players_now() { return players_of(db); }
};

// Percentages k * 100 / n for k in from..to, each shown once.
std::string percents(uint64_t from, uint64_t to, uint64_t n) {
  std::string out;
  int last = -1;
  for (uint64_t k = from; k <= to; ++k) {
    int p = static_cast<int>(k * 100 / n);
    if (p != last) out += std::to_string(p) + "%\r";
    last = p;
  }
  return out;
}

std::string after_banner(const std::string& out) {
  std::size_t nl = out.find('\n');
  return nl == std::string::npos ? out : out.substr(nl + 1);
}

}  // namespace

TEST_F(Rkorder, DefaultKeysYearSourceRoundWhiteBlack) {
  make({
      header_game("Kasparov-Karpov", "Linares (3)", 1993),
      header_game("Anand-Short", "Linares  (2)", 1993),
      header_game("Tal-Botvinnik", "Moscow m", 1960),
      header_game("Adams-Zed", "Linares (3)", 1993),
      header_game("Carlsen-Anand", "", 0),
      header_game("Kasparov-Anand", "Linares (3) [Notes]", 1993),
      header_game("Fischer-Spassky (12)", "Reykjavik", 1972),
      header_game("Fischer-Spassky (3)", "Reykjavik", 1972),
      header_game("Zebra", "Linares (2)", 1993),
  });
  // On a terminal, with the progress lines, each ended before what follows.
  run_result r = run_on_terminal(std::string(RK_BIN_DIR) + "/rkorder", {"games"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("RKORDER - database sorter V1.0 [", 0), 0u) << r.out;
  EXPECT_EQ(after_banner(r.out), "reading games\n" + percents(0, 8, 9) + "\nsorting... done\n" +
                                     "reorganizing the database\n" + percents(1, 9, 9) + "\n");
  expect_reordered({5, 3, 8, 7, 2, 9, 4, 6, 1});
  // Off a terminal, the same run writes no percentages.
  r = run({"games"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(after_banner(r.out), "reading games\nsorting... done\nreorganizing the database\n");
}

TEST_F(Rkorder, KeyStringsPutGamesInKeyOrder) {
  fixture_game start = header_game("P-Q", "", 1970, "C05");
  start.fen = "4k3/8/8/8/8/8/8/4K3 b - - 0 40";  // no ECO code with a start position
  start.moves = "#1";
  const struct {
    std::vector<fixture_game> games;
    const char* keys;
    std::vector<int> order;
  } cases[] = {
      {{header_game("A-B", "", 1993, "B20"), header_game("C-D", "", 2000, "A00"),
        header_game("E-F", "", 1980, "B20"), header_game("G-H", "", 1999), start},
       "EY",
       {5, 4, 2, 3, 1}},
      // Alpha sorts before Alphabet under "w"; Black decides between the Alphas.
      {{header_game("Alpha-Zed"), header_game("Alphabet-Able"), header_game("Alpha-Bee")},
       "wb",
       {3, 1, 2}},
      // Equal keys keep their order: the years differ, the names are equal.
      {{header_game("B-x", "", 1991), header_game("A-x", "", 1992), header_game("B-x", "", 1990),
        header_game("A-x", "", 1990), header_game("B-x", "", 1993)},
       "w",
       {2, 4, 1, 3, 5}},
      // Round groups from the players text, else from the source text.
      {{header_game("A-B (12)"), header_game("C-D (3.1)"), header_game("E-F", "Open (m/5)"),
        header_game("G-H (3)")},
       "r",
       {4, 2, 3, 1}},
      // The annotator is cut out and spaces are tidied: "City Open [Zed]" is "City Open".
      {{header_game("A-B", "City Open [Zed]", 1990, "", 10),
        header_game("C-D", "City Open", 1990, "", 20),
        header_game("E-F", "City Open A", 1990, "", 5)},
       "sn",
       {1, 2, 3}},
      // Black from the position of the "-" as read: "  Zed-Able" gives "ble".
      {{header_game("  Zed-Able"), header_game("Y-Bba"), header_game("X-Ab")}, "b", {3, 2, 1}},
      {{header_game("A-B", "", 1990, "", 30), header_game("C-D", "", 1990, "", 3)}, "n", {2, 1}},
  };
  int k = 0;
  for (const auto& c : cases) {
    db = dir.file("games" + std::to_string(k++));
    make(c.games);
    run_result r = run({"-q", "-k", c.keys, db});
    EXPECT_EQ(r.status, 0) << c.keys << r.out;
    EXPECT_EQ(r.out, "reorganizing the database\n") << c.keys;
    expect_reordered(c.order);
  }
}

TEST_F(Rkorder, GamesWithoutBlackNameComeLastUnderB) {
  make({header_game("Solo"), header_game("X-Zed"), header_game("Y-Able"), header_game("Lone")});
  run_result r = run({"-qkb", "games"});
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::string> p = players_now();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], "Y-Able");
  EXPECT_EQ(p[1], "X-Zed");
  EXPECT_TRUE((p[2] == "Solo" && p[3] == "Lone") || (p[2] == "Lone" && p[3] == "Solo"));
  EXPECT_FALSE(file_exists(dir.file("backup.cbf")));
}

TEST_F(Rkorder, RangesSortOnlyTheirGames) {
  const struct {
    const char* range;
    std::vector<int> order;
    std::string progress;  // of key reading
  } cases[] = {
      {"2-4", {1, 4, 3, 2, 5}, percents(0, 2, 3)},
      {"2", {1, 2, 3, 4, 5}, "0%\r"},                 // one game sorts nothing
      {"1-100", {5, 4, 3, 2, 1}, percents(0, 4, 5)},  // beyond the count: all five
      {"10-20", {1, 2, 3, 4, 5}, "0%\r"},             // beyond the end: the last game only
      {"-3", {3, 2, 1, 4, 5}, percents(0, 2, 3)},
  };
  int k = 0;
  for (const auto& c : cases) {
    db = dir.file("r" + std::to_string(k++));
    make({header_game("E-x"), header_game("D-x"), header_game("C-x"), header_game("B-x"),
          header_game("A-x")});
    run_result r = run_on_terminal(std::string(RK_BIN_DIR) + "/rkorder",
                                   {"-k", "w", "-r", c.range, db}, dir.path);
    EXPECT_EQ(r.status, 0) << c.range << r.out;
    std::string out = after_banner(r.out);
    EXPECT_EQ(out.substr(0, out.find("sorting")), "reading " + db + "\n" + c.progress + "\n")
        << c.range;
    expect_reordered(c.order);
    if (c.order == std::vector<int>{1, 2, 3, 4, 5}) {
      EXPECT_EQ(read_file(db + ".cbf"), cbf_before) << c.range;
      EXPECT_EQ(read_file(db + ".cbi"), cbi_before) << c.range;
    }
  }
}

TEST_F(Rkorder, CommandLineErrorsChangeNothing) {
  make({header_game("B-x"), header_game("A-x")});
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-k", "x", "games"}, "unknown sortkey 'x'\n"},
      {{"-k", "wbw", "games"}, "duplicate key 'w' in sortkey\n"},
      {{"-k", "w", "-k", "W", "games"}, "duplicate key 'W' in sortkey\n"},
      {{"-k", "wbsreynw", "games"}, "too many keys in sortkey\n"},
      {{"-r", "5-3", "games"}, "invalid range\n"},
      {{"-r", "0-5", "games"}, "invalid range\n"},
      {{"-r", "5x", "games"}, "invalid range\n"},
      {{}, usage},
      {{"-q"}, usage},
      {{"-z", "games"}, usage},
      {{"-k"}, usage},
  };
  for (const auto& c : cases) {
    run_result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_EQ(read_file(db + ".cbf"), cbf_before);
  EXPECT_EQ(read_file(db + ".cbi"), cbi_before);
}

TEST_F(Rkorder, EmptyDatabaseStaysEmpty) {
  make({});
  run_result r = run({"-q", "games"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "reorganizing the database\n");
  EXPECT_EQ(read_file(db + ".cbf"), "");
  EXPECT_EQ(read_file(db + ".cbi"), std::string("\0\0\0\1\0\0\0\2", 8));
  EXPECT_FALSE(file_exists(dir.file("backup.cbf")));
}

TEST_F(Rkorder, FilesNamedBackupAreNoConcern) {
  // The sort keeps no backup.* of its own: files of that name, in the
  // database's directory or elsewhere, neither block a sort nor are touched.
  ASSERT_EQ(system(("mkdir " + dir.file("sub")).c_str()), 0);
  db = dir.file("sub/games");
  make({header_game("B-x"), header_game("A-x")});
  for (const char* f : {"backup.cbf", "sub/BACKUP.CBI"})
    ASSERT_TRUE(write_file(dir.file(f), std::string("not ours ") + f));
  run_result r = run({"-q", "-kw", "sub/games"});
  EXPECT_EQ(r.status, 0) << r.out;
  expect_reordered({2, 1});
  for (const char* f : {"backup.cbf", "sub/BACKUP.CBI"})
    EXPECT_EQ(read_file(dir.file(f)), std::string("not ours ") + f);
  EXPECT_FALSE(file_exists(dir.file("sub/.games.new.cbf")));
}

TEST_F(Rkorder, FailureWhileCopyingKeepsTheDatabase) {
  make({header_game("D-x"), header_game("A-x"), header_game("B-x"), header_game("C-x")});
  // Game 4 cut inside its move data: its header and texts still read, so the
  // keys are built, but the copy fails on it.
  uint32_t fourth = entry_at(cbi_before, 4);
  std::string cut = cbf_before.substr(0, fourth + 14 + 3 + 1);
  ASSERT_TRUE(write_file(db + ".cbf", cut));
  run_result r = run({"-q", "-k", "w", "games"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out.rfind("reorganizing the database\n", 0), 0u) << r.out;
  const std::string unchanged = "database games is unchanged\n";
  ASSERT_GE(r.out.size(), unchanged.size());
  EXPECT_EQ(r.out.substr(r.out.size() - unchanged.size()), unchanged) << r.out;
  // The database is exactly as it was, and the unfinished copy is gone.
  EXPECT_EQ(read_file(db + ".cbf"), cut);
  EXPECT_EQ(read_file(db + ".cbi"), cbi_before);
  for (const char* f : {".games.new.cbf", ".games.new.cbi", ".games.replacing", "backup.cbf"})
    EXPECT_FALSE(file_exists(dir.file(f))) << f;
}

TEST_F(Rkorder, ChecksumErrorInTheRangeLeavesTheIndex) {
  make({header_game("C-x"), header_game("B-x"), header_game("A-x")});
  std::string bad = cbf_before;
  uint32_t second = entry_at(cbi_before, 2);
  bad[second + 13] = static_cast<char>(bad[second + 13] ^ 0xFF);
  ASSERT_TRUE(write_file(db + ".cbf", bad));
  run_result r = run({"-q", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "game 2: checksum error\n");
  EXPECT_EQ(read_file(db + ".cbf"), bad);
  EXPECT_EQ(read_file(db + ".cbi"), cbi_before);

  // Outside the range the keys are built and the copy fails on that game.
  run_result r2 = run({"-q", "-kw", "-r", "3", "games"});
  EXPECT_EQ(r2.status, 1);
  EXPECT_EQ(r2.out,
            "reorganizing the database\ngame 2: checksum error\ndatabase games is unchanged\n");
  EXPECT_EQ(read_file(db + ".cbf"), bad);
  EXPECT_EQ(read_file(db + ".cbi"), cbi_before);
}

TEST_F(Rkorder, SeveralDatabasesAndListFiles) {
  std::string db1 = dir.file("one"), db2 = dir.file("two"), db3 = dir.file("three");
  ASSERT_EQ(write_fixture_db(db1, {header_game("B-x"), header_game("A-x")}), "");
  ASSERT_EQ(write_fixture_db(db2, {header_game("D-x"), header_game("C-x")}), "");
  ASSERT_EQ(write_fixture_db(db3, {header_game("F-x"), header_game("E-x")}), "");
  ASSERT_TRUE(write_file(dir.file("list.txt"), "two  # the second\r\nthree.cbf\n"));
  run_result r = run({"-qkw", "-f", "list.txt", "one"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "reorganizing the database\nreorganizing the database\n"
            "reorganizing the database\n");
  EXPECT_EQ(players_of(db1), (std::vector<std::string>{"A-x", "B-x"}));
  EXPECT_EQ(players_of(db2), (std::vector<std::string>{"C-x", "D-x"}));
  EXPECT_EQ(players_of(db3), (std::vector<std::string>{"E-x", "F-x"}));

  // A missing list file is reported and fails the run; the databases named
  // before it are sorted.
  r = run({"-q", "-f", "nolist", "one"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "reorganizing the database\nerror opening listfile \"nolist\"\n");

  // A database that cannot be opened stops the run.
  std::string two_before = read_file(db2 + ".cbi");
  r = run({"-q", "missing", "two"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening file \"missing.cbf\"\n");
}

TEST_F(Rkorder, SortsBeyondSixtyThousandGamesKeepingTies) {
  // 62 788 index entries (more than the 62 784 games an earlier sorter could
  // hold) naming four stored games in turn; under "w" two names are shared by
  // two games each, so each name's entries must come out in index order:
  // game 2, game 4, game 2, ... then game 1, game 3, game 1, ...
  make({header_game("B-x", "", 1991), header_game("A-y", "", 1992), header_game("B-y", "", 1993),
        header_game("A-x", "", 1994)});
  const uint32_t count = 62788;
  std::string cbi = entry(0, count);
  for (uint32_t n = 1; n <= count; ++n) cbi += entry(n, entry_at(cbi_before, (n - 1) % 4 + 1));
  cbi += entry(count + 1, static_cast<uint32_t>(cbf_before.size()));
  ASSERT_TRUE(write_file(db + ".cbi", cbi));
  run_result r = run({"-q", "-k", "w", "games"});
  EXPECT_EQ(r.status, 0) << r.out.substr(0, 200);
  EXPECT_EQ(r.out, "reorganizing the database\n");
  std::string expected;
  for (uint32_t k = 0; k < count / 4; ++k) expected += bytes_before[1] + bytes_before[3];
  for (uint32_t k = 0; k < count / 4; ++k) expected += bytes_before[0] + bytes_before[2];
  EXPECT_TRUE(read_file(db + ".cbf") == expected);
  EXPECT_EQ(entry_at(read_file(db + ".cbi"), 0), count);
  EXPECT_FALSE(file_exists(dir.file("backup.cbf")));
}

TEST_F(Rkorder, SortedInputStaysAndReversedInputTurns) {
  // Ties under the default keys (same year, source, round and names), sorted
  // once: a second sort changes no byte, since equal keys keep their order.
  std::vector<fixture_game> games;
  for (int k = 0; k < 40; ++k) {
    const std::string white(1, static_cast<char>('A' + k % 3));
    games.push_back(header_game(white + "-x", k % 2 ? "Open" : "Cup", 1990 + k % 4, "", k));
  }
  make(games);
  ASSERT_EQ(run({"-q", "games"}).status, 0);
  const std::string cbf_sorted = read_file(db + ".cbf");
  const std::string cbi_sorted = read_file(db + ".cbi");
  EXPECT_NE(cbf_sorted, cbf_before);
  run_result again = run({"-q", "games"});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(read_file(db + ".cbf") == cbf_sorted);
  EXPECT_TRUE(read_file(db + ".cbi") == cbi_sorted);

  // Distinct keys in reverse order come out in key order.
  std::vector<fixture_game> reversed;
  std::vector<int> order;
  for (int k = 0; k < 40; ++k) {
    reversed.push_back(header_game("P-Q", "", 2000 - k));
    order.push_back(40 - k);
  }
  db = dir.file("reversed");
  make(reversed);
  ASSERT_EQ(run({"-q", "-k", "y", "reversed"}).status, 0);
  expect_reordered(order);
}
