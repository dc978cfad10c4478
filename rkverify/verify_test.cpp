// rkverify: duplicate screening and markers, and the built program on fixture
// databases.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rkbase/store/game.h"
#include "rkbase/walk/duplicates.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

std::string bin(const std::string& program) { return std::string(RK_BIN_DIR) + "/" + program; }

// By default a game has no ECO code and year 1990, so two such games are never screened against
// each other and agree on the year.
fixture_game game(const std::string& moves, const std::string& eco = "", int year = 1990) {
  fixture_game g;
  g.moves = moves;
  g.eco = eco;
  g.year = year;
  return g;
}

class VerifyTest : public testing::Test {
 protected:
  temp_dir dir;
  // Runs with dir as the working directory, so relative names such as "db" and "dup.txt" land in
  // the temporary directory.
  run_result verify(const std::vector<std::string>& args) {
    return run_program(bin("rkverify"), args, dir.path);
  }
  void make(const std::string& name, const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }
  // Flips a bit of the stored checksum of game n.
  void break_checksum(const std::string& name, uint32_t n) {
    // Entry n of the .cbi index is four bytes at 4 * n; for n = 2 they are bytes 8 to 11.
    std::string index = read_file(dir.file(name + ".cbi"));
    const auto* e = reinterpret_cast<const uint8_t*>(index.data()) + 4 * n;
    // The entry is read big-endian, and n + 1 is subtracted to give the game's byte offset in the
    // .cbf file.
    const uint32_t offset = ((uint32_t{e[0]} << 24) | (e[1] << 16) | (e[2] << 8) | e[3]) - n - 1;
    std::string games = read_file(dir.file(name + ".cbf"));
    games[offset + 13] = static_cast<char>(games[offset + 13] ^ 0x04);
    write_file(dir.file(name + ".cbf"), games);
  }
  std::string duplicates() { return read_file(dir.file("dup.txt")); }
};

// Everything after the banner line, which carries the build date.
std::string after_banner(const std::string& out) {
  // rfind from position 0 can only match at the start, so this is a starts-with test.
  EXPECT_EQ(out.rfind("RKVERIFY V1.1 [", 0), 0u) << out;
  std::size_t nl = out.find('\n');
  return nl == std::string::npos ? "" : out.substr(nl + 1);
}

TEST_F(VerifyTest, SoundDatabaseHasNoErrors) {
  // The second game carries a variation, which the walk must replay without an error.
  make("db", {game("e2e4 e7e5 g1f3", "C40"), game("d2d4 ( c2c4 e7e5 ) d7d5", "D00")});
  run_result r = verify({"db"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out), "checking db\nerrors: 0\nfiles checked: 1, total errors: 0\n");

  // A game with neither ECO code nor start position adds the note but no error, so the status
  // stays 0.
  make("noeco", {game("e2e4", "C20"), game("d2d4")});
  run_result q = verify({"noeco"});
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(after_banner(q.out),
            "checking noeco\nerrors: 0 (some games have no ECO codes)\n"
            "files checked: 1, total errors: 0\n");
}

TEST_F(VerifyTest, OneChecksumErrorGivesStatusTwo) {
  make("db", {game("e2e4", "B00"), game("d2d4", "D00"), game("c2c4", "A10")});
  // Any error found gives status 2, ahead of databases left unchecked.
  break_checksum("db", 2);
  run_result r = verify({"db"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(after_banner(r.out),
            "checking db\ngame 2: checksum error\nerrors: 1\n"
            "files checked: 1, total errors: 1\n");
}

TEST_F(VerifyTest, UnreadableGamesAndMoveDefectsAreCounted) {
  fixture_game deleted_bad = game("#50");
  deleted_bad.deleted = true;
  // Each damaged game costs one error, and game 5 costs none: deleted games are skipped before the
  // walk, whatever their move data.
  make("db", {game("e2e4", "B00"), game("e2e4 #50", "B00"), game("#128", "B00"),
              game("d2d4", "D00"), deleted_bad, game("c2c4 ( d2d4 #0 )", "A10")});
  break_checksum("db", 4);
  run_result r = verify({"db"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(after_banner(r.out),
            "checking db\n"
            "game 2 (h=2, v=0): move number (49) out of range\n"
            "game 3 (h=1, v=0): spurious variation-end marker\n"
            "game 4: checksum error\n"
            "game 6 (h=2, v=1): move number (-1) out of range\n"
            "errors: 4\nfiles checked: 1, total errors: 4\n");

  // -q drops the banner, checking, errors and summary lines but not the per-game messages; -r 3-4
  // limits the check to games 3 and 4.
  run_result quiet = verify({"-q", "-r", "3-4", "db"});
  EXPECT_EQ(quiet.status, 2);
  EXPECT_EQ(quiet.out,
            "game 3 (h=1, v=0): spurious variation-end marker\ngame 4: checksum error\n");
}

TEST_F(VerifyTest, TotalsOverSeveralDatabasesAndTheListFile) {
  make("good", {game("e2e4", "B00")});
  make("bad", {game("e2e4", "B00"), game("#99", "B00")});
  // The expectation shows the listed names checked after the command-line ones and upper-cased,
  // without the text after # or the carriage return; "bad.cbf" and "bad" reach the same database.
  write_file(dir.file("list"), "bad # again\r\nmissing\n");
  run_result r = verify({"-f", "list", "good", "bad.cbf"});
  EXPECT_EQ(r.status, 2);
  // MISSING.cbf is not counted among the files checked, and the status is still 2 because errors
  // were found.
  EXPECT_EQ(after_banner(r.out),
            "checking good\nerrors: 0\n"
            "checking bad\ngame 2 (h=1, v=0): move number (98) out of range\nerrors: 1\n"
            "checking BAD\ngame 2 (h=1, v=0): move number (98) out of range\nerrors: 1\n"
            "error opening file \"MISSING.cbf\"\n"
            "files checked: 3, total errors: 2\n");
}

// On a terminal the progress shows, and each message after it starts a line
// of its own; off a terminal (the tests above) no percentage is written.
TEST_F(VerifyTest, ProgressOnATerminalEndsItsLineBeforeEachMessage) {
  make("good", {game("e2e4", "B00"), game("d2d4", "D00")});
  make("db", {game("e2e4", "B00"), game("d2d4", "D00"), game("c2c4", "A10")});
  break_checksum("db", 2);
  run_result r = run_on_terminal(bin("rkverify"), {"good", "db"}, dir.path);
  EXPECT_EQ(r.status, 2);
  // Progress shows only for games that were read. For db, game 1 shows 33%, and game 2 fails and
  // shows none, so "\r\n" ends the 33% line before its message. Game 3 then shows 100%.
  EXPECT_EQ(after_banner(r.out),
            "checking good\n50%\r100%\r\nerrors: 0\n"
            "checking db\n33%\r\ngame 2: checksum error\n100%\r\nerrors: 1\n"
            "files checked: 2, total errors: 1\n");
  // With -q even a terminal gets no output for a sound database.
  r = run_on_terminal(bin("rkverify"), {"-q", "good"}, dir.path);
  EXPECT_EQ(r.out, "");
}

// Nothing found to check, or a database that could not be checked, is no
// error in the summary, but the run fails: a checker must not report success
// for a database it never read.
TEST_F(VerifyTest, NothingCheckedFailsTheRun) {
  // The pattern matches no database, so nothing is checked and no summary is printed, yet the
  // empty pattern fails the run with status 1.
  run_result r = verify({"-q", "nothing*"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("nothing*.cbf: ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("files checked"), std::string::npos);

  make("db", {game("e2e4")});
  // The duplicates file is opened before "checking db" would be printed, so its failure leaves
  // only the error message.
  run_result nodup = verify({"-d", "nodir/dup.txt", "db"});
  EXPECT_EQ(nodup.status, 1);
  EXPECT_EQ(after_banner(nodup.out), "error opening \"nodir/dup.txt\"\n");
}

TEST_F(VerifyTest, CommandLineErrors) {
  const std::string usage =
      "usage: rkverify [options] dbspec [... dbspec]\n"
      "options:\n"
      "  -d outfile\tcheck for duplicate games\n"
      "  -f listfile\tread from list of additional databases to check\n"
      "  -q\t\tquiet\n"
      "  -r x-y\tspecify the first and last game to check\n";
  struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, usage},
      {{"-q"}, usage},
      {{"-s", "db"}, usage},
      {{"-d"}, usage},
      {{"-r", "9-5", "db"}, "invalid range\n"},
  };
  // Options are parsed before the banner is printed, so each output holds only the usage or the
  // range message.
  for (const auto& c : cases) {
    run_result r = verify(c.args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
  }
}

// In each case game 1 has no ECO code, so no header screening applies and only the main-line
// comparison and the markers decide.
TEST_F(VerifyTest, DuplicateMarkers) {
  struct {
    const char* a;
    const char* b;
    const char* line;  // "" when the pair is no duplicate
  } cases[] = {
      {"e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3", "1 / 2 m= "},
      {"e2e4! e7e5 g1f3", "e2e4 e7e5! g1f3", "1 / 2 m= "},
      {"e2e4 e7e5", "e2e4 e7e5 g1f3 b8c6", "1 / 2 m< "},
      {"e2e4 e7e5 g1f3 b8c6", "e2e4 e7e5", "1 / 2 m> "},
      {"e2e4 e7e5 g1f3", "e2e4 e7e5", "1 / 2 m> "},
      {"e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3 b8c6", "1 / 2 m= "},
      {"e2e4 e7e5 ( c7c5 ) g1f3", "e2e4 e7e5 ( d7d5 ) g1f3", "1 / 2 m= v= "},
      {"e2e4 ( d2d4 ) e7e5 g1f3", "e2e4 e7e5 ( c7c5 d2d4 ) g1f3", "1 / 2 m= v< "},
      {"e2e4 e7e5 ( c7c5 d2d4 ) g1f3", "e2e4 ( d2d4 ) e7e5 g1f3", "1 / 2 m= v> "},
      {"e2e4 e7e5 g1f3", "e2e4 e7e5 ( c7c5 ) g1f3", "1 / 2 m= v~ "},
      {"e2e4 ( d2d4 ) e7e5 g1f3 b8c6", "e2e4 e7e5 g1f3", "1 / 2 m= v~ "},
      {"e2e4 ( d2d4 ) e7e5", "e2e4 e7e5 g1f3", "1 / 2 m< "},
      {"e2e4 e7e5 g1f3", "e2e4 e7e6 g1f3", ""},
      {"d2d4", "e2e4", ""},
      {"", "", ""},
      {"e2e4", "", ""},
  };
  // The expectations show three and four plies giving equal move counts (m=), and two plies
  // against three or four giving m< or m>. Annotations do not matter, and a game without moves
  // matches nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    make("db", {game(c.a), game(c.b)});
    std::remove(dir.file("dup.txt").c_str());
    // With -q and no errors the standard output stays empty; the file holds the database name,
    // then at most one pair line.
    run_result r = verify({"-q", "-d", "dup.txt", "db"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(duplicates(), "db\n" + (*c.line ? std::string(c.line) + "\n" : ""));
  }
}

TEST_F(VerifyTest, DuplicatesAmongSevenGamesAreAppended) {
  make("db", {game("d2d4"), game("c2c4"), game("e2e4 e7e5 g1f3"), game("g1f3"), game("b2b3"),
              game("f2f4"), game("e2e4 e7e5 g1f3")});
  // An existing file is appended to, not truncated.
  write_file(dir.file("dup.txt"), "earlier run\n");
  run_result r = verify({"-q", "-d", "dup.txt", "db"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(duplicates(), "earlier run\ndb\n3 / 7 m= \n");

  // With last = 6 the search from game 3 stops before game 7, so the second run adds only the
  // heading.
  run_result range = verify({"-q", "-d", "dup.txt", "-r", "2-6", "db"});
  EXPECT_EQ(range.status, 0);
  EXPECT_EQ(duplicates(), "earlier run\ndb\n3 / 7 m= \ndb\n");
}

TEST_F(VerifyTest, CandidatesAreScreenedByEcoAndYearOnlyWhenTheFirstGameHasAnEcoCode) {
  // Every game has the same main line (the first move of each list, twice).
  auto same = [](const std::string& eco, int year) {
    fixture_game g = game("#1 #1", eco, year);
    // Equal move counts and no variations make every line found exactly "m= ".
    g.move_count = 1;
    return g;
  };
  fixture_game deleted = same("B20", 1990);
  deleted.deleted = true;
  fixture_game start = same("", 1990);
  start.fen = "4k3/8/8/8/8/8/8/4K3 b - - 0 40";
  make("db", {same("B20", 1990), same("C42", 1990), same("", 1990), same("", 1991), same("B20", 0),
              deleted, start, same("B20", 1990)});
  // Games 6 and 7 start no search of their own: the deleted one is skipped, and the set-up one is
  // not searched for duplicates.
  run_result r = verify({"-q", "-d", "dup.txt", "db"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(duplicates(),
            "db\n"
            "1 / 3 m= \n1 / 5 m= \n1 / 8 m= \n"             // C42, 1991, deleted, start skipped
            "2 / 3 m= \n"                                   // B20 candidates and 1991 skipped
            "3 / 4 m= \n3 / 5 m= \n3 / 6 m= \n3 / 8 m= \n"  // no ECO: every game but
            "4 / 5 m= \n4 / 6 m= \n4 / 8 m= \n");           // the set-up one
  // Game 5 has no year: game 8 of 1990 is screened out.
}

TEST_F(VerifyTest, UnreadableCandidatesAreSilentlyPassedOver) {
  make("db", {game("e2e4", "B00"), game("e2e4", "B00"), game("e2e4"), game("e2e4", "B00")});
  break_checksum("db", 2);
  // Game 2 is a candidate for game 1, but reading it fails and it is passed over in silence,
  // giving no 1 / 2 line.
  run_result r = verify({"-q", "-d", "dup.txt", "db"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "game 2: checksum error\n");  // once, when game 2 itself is checked
  // Game 3 has no ECO code, so it passes game 1's screen and, as game a, is compared with game 4
  // unscreened.
  EXPECT_EQ(duplicates(), "db\n1 / 3 m= \n1 / 4 m= \n3 / 4 m= \n");
}

TEST(CandidateScreen, HeaderFieldsDecide) {
  // B20 is code 121: bits 0-4 in byte 10 bits 1-5, bits 5-6 in byte 4, bits 7-8 in byte 5.
  auto header = [](int eco, int year_byte, int flags) {
    std::vector<uint8_t> h(header_size, 0);
    h[hb_year] = static_cast<uint8_t>(year_byte);
    h[hb_flags] = static_cast<uint8_t>(flags | ((eco & 31) << 1));
    h[hb_players] = static_cast<uint8_t>(((eco >> 5) & 3) << 6);
    h[hb_source] = static_cast<uint8_t>(((eco >> 7) & 3) << 6);
    return h;
  };
  // Game a as read: B20, 1990.
  game_rec a{};
  // Built with the same helper as the candidates, so both screens read their fields from the same
  // byte layout.
  const std::vector<uint8_t> a_header = header(121, 90, 0);
  std::copy(a_header.begin(), a_header.end(), a.header);
  a.eco_letter = 'B';
  a.eco_number = 20;
  a.year = 1990;
  struct {
    int eco, year_byte, flags;
    bool passes;
  } cases[] = {
      {121, 90, 0, true},     {0, 90, 0, true},     {0, 127, 0, true},         {121, 127, 0, true},
      {122, 90, 0, false},    {243, 90, 0, false},  {121 + 256, 90, 0, false}, {121, 91, 0, false},
      {121, 90, 0x80, false}, {0, 90, 0x01, false}, {121, 0xF6, 0, false},  // 1890
  };
  // The 0x80 and 0x01 cases fail by their flags alone, since code 121 or 0 with year byte 90
  // passes elsewhere in the table.
  for (const auto& c : cases) {
    std::vector<uint8_t> h = header(c.eco, c.year_byte, c.flags);
    EXPECT_EQ(candidate_may_match(h.data(), &a), c.passes)
        << c.eco << " " << c.year_byte << " " << c.flags;
  }
  // Once a has no year, the 1990 candidate fails, while year byte 127, which passed against 1990
  // above, still passes.
  a.year = 0;
  a.header[hb_year] = year_none;
  EXPECT_FALSE(candidate_may_match(header(121, 90, 0).data(), &a));
  EXPECT_TRUE(candidate_may_match(header(121, 127, 0).data(), &a));
}

}  // namespace
