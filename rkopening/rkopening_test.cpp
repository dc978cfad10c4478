// rkopening as a user runs it: the built program on fixture databases, its
// standard output, exit status and the bytes of the book file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "testsupport/db/fixture.h"
#include "testsupport/db/random_play.h"
#include "testsupport/run.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

// The built program, named by its full path: the test support library is
// compiled without the bin directory of the build.
const std::string rkopening = std::string(RK_BIN_DIR) + "/rkopening";

fixture_game game(const std::string& moves) {
  fixture_game g;
  g.moves = moves;
  return g;
}

fixture_game annotated(const std::string& moves, std::vector<int> eval_codes) {
  fixture_game g = game(moves);
  for (int code : eval_codes) g.comments.push_back({static_cast<uint8_t>(code), 0, 0, ""});
  return g;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

const std::string advice = "Don't forget to copy games.fbk into the Fritz books directory\n";

// The output without its first line, which must be the banner.
std::string after_banner(const std::string& out) {
  const std::string banner = "RKOPENING V1.1 [";
  EXPECT_EQ(out.substr(0, banner.size()), banner) << out;
  const auto eol = out.find('\n');
  return eol == std::string::npos ? "" : out.substr(eol + 1);
}

struct RkopeningProgram : ::testing::Test {
  temp_dir dir;

  void make(const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  }
  run_result run(std::vector<std::string> args) {
    args.push_back("games");
    return run_program(rkopening, args, dir.path);
  }
  // The same run with its output on a terminal, where the progress shows.
  run_result run_on_terminal(std::vector<std::string> args) {
    args.push_back("games");
    return ::run_on_terminal(rkopening, args, dir.path);
  }
  std::string book() { return read_file(dir.file("games.fbk")); }
  // The hidden new books (".games.fbk.PID.new") left in the folder.
  std::vector<std::string> new_books() {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.path.c_str())) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name).starts_with(".games.fbk.")) found.push_back(e->d_name);
      closedir(d);
    }
    return found;
  }
};

// The three games of the book format's example; d2d4 is written first as the
// later alternative of the first moves.
TEST_F(RkopeningProgram, WritesListsLaterAlternativesFirst) {
  make({game("e2e4 e7e5 g1f3"), game("e2e4 c7c5"), game("d2d4")});
  run_result r = run({"-q"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(book(), bytes({0x8B, 0x1B, 0x4C, 0x1C, 0xB2, 0x22, 0x74, 0x24, 0xC6, 0x15}));
}

TEST_F(RkopeningProgram, NoSelectedGamesWriteAnEmptyBook) {
  struct {
    const char* what;
    std::vector<fixture_game> games;
    std::vector<std::string> args;
  } cases[] = {
      {"empty database", {}, {"-q"}},
      {"start position and deleted games",
       {[] {
          fixture_game g = game("e2e4");
          g.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
          return g;
        }(),
        [] {
          fixture_game g = game("d2d4");
          g.deleted = true;
          return g;
        }()},
       {"-q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir d;
    ASSERT_EQ(write_fixture_db(d.file("games"), c.games), "");
    run_result r = run_program(rkopening, {"-v", "games"}, d.path);
    EXPECT_EQ(r.status, 0);
    // Skipped games show no verbose line.
    EXPECT_EQ(after_banner(r.out), advice);
    EXPECT_TRUE(file_exists(d.file("games.fbk")));
    EXPECT_EQ(read_file(d.file("games.fbk")), "");
  }
}

TEST_F(RkopeningProgram, VerboseLinesShowAddedKnownAndVariationMoves) {
  make({game("e2e4 e7e5 g1f3"), game("e2e4 c7c5")});
  run_result r = run({"-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out),
            "[1/2]\nadd:e2e4 add:e7e5 add:g1f3 \n"
            "[2/2]\ne2e4 var:c7c5 \n" +
                advice);
}

// Game 2 reaches game 1's position after 2...e6 by another order: its node
// for 2...Nf6 shares game 1's continuation, to which 3.Nf3 is then added.
TEST_F(RkopeningProgram, TranspositionSharesTheContinuation) {
  make({game("d2d4 g8f6 c2c4 e7e6 b1c3"), game("c2c4 e7e6 d2d4 g8f6 g1f3")});
  run_result r = run({"-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out),
            "[1/2]\nadd:d2d4 add:g8f6 add:c2c4 add:e7e6 add:b1c3 \n"
            "[2/2]\nvar:c2c4 add:e7e6 add:d2d4 add:g8f6 <trans> var:g1f3 \n" +
                advice);
  // c4 e6 d4 Nf6 (a leaf: its continuation is written under game 1's e6),
  // then d4 Nf6 c4 e6 with Nf3 and Nc3.
  const std::string shared = bytes({0x86, 0x15, 0xC1, 0x12});
  EXPECT_EQ(book(), bytes({0x0A, 0x1A, 0x74, 0x2C, 0x4B, 0x1B, 0xFE, 0x2D, 0x4B, 0x1B, 0x7E, 0x2D,
                           0x4A, 0x1A, 0x74, 0x2C}) +
                        shared);

  r = run({"-q", "-e"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(book(), bytes({0x0A, 0x1A, 0x74, 0x2C, 0x4B, 0x1B, 0x7E, 0x2D}) + shared +
                        bytes({0x4B, 0x1B, 0x7E, 0x2D, 0x4A, 0x1A, 0x74, 0x2C}) + shared);

  // Without the search each order keeps its own continuation.
  r = run({"-v", "-t"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out),
            "[1/2]\nadd:d2d4 add:g8f6 add:c2c4 add:e7e6 add:b1c3 \n"
            "[2/2]\nvar:c2c4 add:e7e6 add:d2d4 add:g8f6 add:g1f3 \n" +
                advice);
  EXPECT_EQ(book(), bytes({0x0A, 0x1A, 0x74, 0x2C, 0x4B, 0x1B, 0x7E, 0x2D, 0xC6, 0x15,
                           0x4B, 0x1B, 0x7E, 0x2D, 0x4A, 0x1A, 0x74, 0x2C, 0xC1, 0x12}));
}

// A Breyer Ruy Lopez of 22 plies (with castling on both sides).
const char* const long_game =
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 "
    "c6b8 d2d4 b8d7 c3c4 c7c6";
const char* const long_line_20 =
    "add:e2e4 add:e7e5 add:g1f3 add:b8c6 add:f1b5 add:a7a6 add:b5a4 add:g8f6 add:e1g1 "
    "add:f8e7 add:f1e1 add:b7b5 add:a4b3 add:d7d6 add:c2c3 add:e8g8 add:h2h3 add:c6b8 "
    "add:d2d4 add:b8d7";

TEST_F(RkopeningProgram, MoveLimitEndsTheLine) {
  make({game(long_game)});
  struct {
    std::vector<std::string> args;
    std::string line;
    std::size_t records;
  } cases[] = {
      {{"-v"}, std::string(long_line_20) + " <max>", 20},
      {{"-v", "-m", "10"}, std::string(long_line_20) + " <max>", 20},
      {{"-v", "-m", "0"}, std::string(long_line_20) + " add:c3c4 add:c7c6 ", 22},
      {{"-v", "-m", "3"}, "add:e2e4 add:e7e5 add:g1f3 add:b8c6 add:f1b5 add:a7a6 <max>", 6},
      {{"-v", "-m", "4000000000"}, std::string(long_line_20) + " add:c3c4 add:c7c6 ", 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    run_result r = run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_banner(r.out), "[1/1]\n" + c.line + "\n" + advice);
    EXPECT_EQ(book().size(), 2 * c.records);
  }
  // Castling is written as the king's move: e1g1 is e1 (4) to g1 (6).
  EXPECT_EQ(book().substr(16, 2), bytes({0x44, 0x06}));
}

TEST_F(RkopeningProgram, RepeatedPositionEndsTheLine) {
  make({game("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6")});
  run_result r = run({"-v"});
  EXPECT_EQ(r.status, 0);
  // 2...Ng8 gives the initial position, which is no position after a move of
  // the line; 3.Nf3 repeats the position after 1.Nf3.
  EXPECT_EQ(after_banner(r.out),
            "[1/1]\nadd:g1f3 add:g8f6 add:f3g1 add:f6g8 <repetition>\n" + advice);
  EXPECT_EQ(book().size(), 8u);
}

TEST_F(RkopeningProgram, PromotionEndsTheLine) {
  make({game("h2h4 g7g5 h4g5 h7h6 g5g6 g8f6 g6g7 f6g4 g7h8q")});
  run_result r = run({"-v", "-m", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out),
            "[1/1]\nadd:h2h4 add:g7g5 add:h4g5 add:h7h6 add:g5g6 add:g8f6 add:g6g7 add:f6g4 "
            "<promotion>\n" +
                advice);
}

TEST_F(RkopeningProgram, MarksComeFromTheMoveEvaluation) {
  make({
      // e5 "??" (1); c5 "?!" in a variation still uses up its entry, so Nf3
      // gets "!?" (2).
      annotated("e2e4 e7e5! ( c7c5! ) g1f3!", {6, 4, 3}),
      // "?!" (3) first, then a later "!?" leaves it.
      annotated("d2d4! d7d5! c2c4", {4, 0}),
      annotated("d2d4! d7d5! c2c4!", {3, 2, 1}),
  });
  run_result r = run({"-q"});
  EXPECT_EQ(r.status, 0);
  // d4 (3) with d5 (then 1 from the third game) and c4 (0, later "!" is no mark);
  // e4 with e5 (1) and Nf3 (2).
  EXPECT_EQ(book(),
            bytes({0x0B, 0xDB, 0x73, 0xA3, 0xCA, 0x1A, 0x4C, 0x1C, 0x74, 0xA4, 0xC6, 0x55}));
}

// An entry that ends at once carries no codes and leaves the read position on
// its end; comment data cut short gives no mark.
TEST_F(RkopeningProgram, CommentEntriesWithoutCodes) {
  fixture_game g = game("e2e4! e7e5! g1f3! b8c6!");
  g.raw_comments = {255, 255, 4, 0, 0, 0, 255, 2, 0, 0, 0, 255, 3};
  make({g});
  run_result r = run({"-q"});
  EXPECT_EQ(r.status, 0);
  // e4 0, e5 "?!" (3), Nf3 "?" (1); the last entry has no end, so Nc6 gets
  // its "!?" (2) but nothing is read beyond the data.
  EXPECT_EQ(book(), bytes({0x4C, 0x1C, 0x74, 0xE4, 0x46, 0x95, 0xF9, 0x6A}));
}

TEST_F(RkopeningProgram, ProgressShowsEachNewPercentage) {
  std::vector<fixture_game> games(100, game("e2e4"));
  make(games);
  run_result r = run_on_terminal({"-r", "51-100"});
  EXPECT_EQ(r.status, 0);
  std::string progress;
  for (int p = 2; p <= 100; p += 2) progress += std::to_string(p) + "%\r";
  EXPECT_EQ(after_banner(r.out), progress + "\n" + advice);
  // Off a terminal, no percentages.
  r = run({"-r", "51-100"});
  EXPECT_EQ(after_banner(r.out), advice);
  EXPECT_EQ(book(), bytes({0xCC, 0x1C}));
}

TEST_F(RkopeningProgram, QuietAndVerboseCancelEachOther) {
  make({game("e2e4"), game("d2d4")});
  run_result r = run_on_terminal({"-q", "-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out), "50%\r100%\r\n" + advice);
  r = run_on_terminal({"-q"});
  EXPECT_EQ(r.out, "");
  r = run({"-q", "-v"});
  EXPECT_EQ(after_banner(r.out), advice);
  r = run_on_terminal({"-vq", "-r", "2"});
  EXPECT_EQ(after_banner(r.out), "100%\r\n" + advice);
  EXPECT_EQ(book(), bytes({0xCB, 0x1B}));
}

TEST_F(RkopeningProgram, MoveDataDefectLeavesTheOldBook) {
  make({game("e2e4"), game("d2d4 #0")});
  // Without a book before, none is made; an old book stays as it was.
  for (const std::string& old : {std::string(), std::string("old book")}) {
    if (!old.empty()) {
      ASSERT_TRUE(write_file(dir.file("games.fbk"), old));
    }
    run_result r = run({"-q"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "game 2 (h=2, v=0): move number (-1) out of range\n");
    EXPECT_EQ(file_exists(dir.file("games.fbk")), !old.empty());
    EXPECT_EQ(book(), old);
    EXPECT_EQ(new_books(), std::vector<std::string>{});
  }
}

TEST_F(RkopeningProgram, OptionErrors) {
  make({game("e2e4")});
  const std::string usage =
      "usage: rkopening [options] database\n"
      "options:\n"
      "  -q\t\tquiet\n"
      "  -r x-y\tspecify the first and last game to use\n"
      "  -m x\t\tspecify the maximum move number for each line (default 10)\n"
      "  -t\t\tdon't search for transpositions\n"
      "  -e\t\tdon't eliminate transpositions in disk book (Fritz1 & 2)\n"
      "  -v\t\tverbose\n"
      "\n"
      "The Fritz opening book with be generated as <database>.fbk\n";
  struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, usage},
      {{"games", "other"}, usage},
      {{"-x", "games"}, usage},
      {{"-m"}, usage},
      {{"-m", "1x", "games"}, "invalid move number (use \"-m 0\" for unlimited moves)\n"},
      {{"-m", "", "games"}, "invalid move number (use \"-m 0\" for unlimited moves)\n"},
      {{"-r", "9-5", "games"}, "invalid range\n"},
      {{"-r", "0", "games"}, "invalid range\n"},
  };
  for (const auto& c : cases) {
    run_result r = run_program(rkopening, c.args, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_FALSE(file_exists(dir.file("games.fbk")));
}

TEST_F(RkopeningProgram, MissingDatabaseCreatesNoBook) {
  run_result r = run_program(rkopening, {"-q", "absent"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out, "");
  EXPECT_FALSE(file_exists(dir.file("absent.fbk")));
}

TEST_F(RkopeningProgram, ExtensionOfTheDatabaseNameIsCutOff) {
  make({game("e2e4")});
  run_result r = run_program(rkopening, {"-q", "games.cbf"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(book(), bytes({0xCC, 0x1C}));
}

// Three games that transpose into one another's lines: the third one's last
// move returns to the position after 1.e4 e5, which the search finds at
// game 1's 3...e5, whose continuation leads back to the new node. Linking it
// would close a cycle, so nothing is linked or printed for it; the fourth
// game's search then runs over the whole tree as usual.
TEST_F(RkopeningProgram, TranspositionIntoItsOwnContinuationIsNotLinked) {
  make({game("g1f3 g8f6 f3g1 f6g8 e2e4 e7e5"), game("e2e4 e7e5 g1f3 g8f6 f3g1"),
        game("e2e4 g8f6 g1f3 e7e5 f3g1 f6g8"), game("d2d4")});
  run_result r = run({"-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after_banner(r.out),
            "[1/4]\nadd:g1f3 add:g8f6 add:f3g1 add:f6g8 add:e2e4 add:e7e5 \n"
            "[2/4]\nvar:e2e4 <trans> e7e5 add:g1f3 add:g8f6 add:f3g1 \n"
            "[3/4]\ne2e4 var:g8f6 add:g1f3 add:e7e5 <trans> f3g1 add:f6g8 \n"
            "[4/4]\nvar:d2d4 \n" +
                advice);
  // 1.e4 (a leaf: it shares game 1's list after 3.e4), 1.d4, then game 1's
  // line, whose list after 3.e4 holds 3...Nf6 (game 3, with 4.Nf3 e5 sharing
  // game 2's continuation) and 3...e5 (game 2's 4.Nf3 Nf6 5.Ng1, game 3's Ng8).
  const std::string nf6_nf3_e5 = bytes({0x3E, 0x2D, 0x46, 0x15});
  const std::string e5_line = bytes({0x74, 0x24, 0x46, 0x15, 0x7E, 0x2D, 0x55, 0x06, 0xED, 0x3E});
  const std::string g1_line = bytes({0x46, 0x15, 0x7E, 0x2D, 0x55, 0x06, 0x6D, 0x3E, 0x4C, 0x1C});
  EXPECT_EQ(book(),
            bytes({0x8C, 0x1C, 0x8B, 0x1B}) + g1_line + nf6_nf3_e5 + bytes({0xF4, 0x24}) + e5_line);

  // Without elimination the shared lists are written again under each link,
  // and the writing ends.
  r = run({"-q", "-e"});
  EXPECT_EQ(r.status, 0);
  const std::string shared = nf6_nf3_e5 + bytes({0x74, 0x24, 0x55, 0x06, 0xED, 0x3E}) + e5_line;
  EXPECT_EQ(book(), bytes({0x0C, 0x1C}) + shared + bytes({0x8B, 0x1B}) + g1_line + shared);
}

// Games j = 1..n: the first j - 1 moves of the line and then the other move.
// Every game adds a list of two alternatives one level deeper, and the search
// holds one saved position for each of them: game 512 needs a 512th.
std::vector<fixture_game> nested_games(const forked_line& line, int n) {
  std::vector<fixture_game> games;
  std::string prefix;
  for (int j = 1; j <= n; ++j) {
    games.push_back(game(prefix + line.others[j - 1]));
    prefix += line.moves[j - 1] + " ";
  }
  return games;
}

TEST_F(RkopeningProgram, PositionStackOverflowFailsTheRun) {
  seeded_random random{7};
  const forked_line line = random_line(random, 512);
  ASSERT_EQ(line.moves.size(), 512u);

  ASSERT_EQ(write_fixture_db(dir.file("games"), nested_games(line, 511)), "");
  run_result r = run({"-q", "-m", "300"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(book().size(), 2u * (2 * 511 - 1));

  ASSERT_EQ(write_fixture_db(dir.file("games"), nested_games(line, 512)), "");
  const std::string good_book = book();
  r = run({"-q", "-m", "300"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "position-stack overflow\n");
  EXPECT_EQ(book(), good_book);

  // Without the search nothing is stacked.
  r = run({"-q", "-t", "-m", "300"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(book().size(), 2u * (2 * 512 - 1));
}

// Two runs building the book of one database at once each write a new book
// of their own and rename it whole: the book is the one a run alone makes,
// and no new book is left behind.
TEST_F(RkopeningProgram, TwoRunsAtOnceLeaveOneWholeBook) {
  std::vector<fixture_game> games;
  for (int i = 0; i < 300; ++i)
    games.push_back(game(i % 3 == 0   ? "e2e4 e7e5 g1f3 b8c6 f1b5"
                         : i % 3 == 1 ? "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6"
                                      : "c2c4 e7e5 b1c3 g8f6 g2g3 d7d5"));
  make(games);
  ASSERT_EQ(run({"-q"}).status, 0);
  const std::string alone = book();
  ASSERT_FALSE(alone.empty());
  const std::string both = std::string("'") + rkopening + "' -q games & a=$!; '" + rkopening +
                           "' -q games & b=$!; wait $a && wait $b";
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(std::remove(dir.file("games.fbk").c_str()), 0);
    const run_result r = run_program("/bin/sh", {"-c", both}, dir.path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(book(), alone);
    EXPECT_EQ(new_books(), std::vector<std::string>{});
  }
}

TEST_F(RkopeningProgram, BookFileFailures) {
  make({game("e2e4")});
  // A directory where the book should go cannot be replaced by the book.
  ASSERT_EQ(mkdir(dir.file("games.fbk").c_str(), 0755), 0);
  run_result r = run({"-q"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Couldn't create book file \"games.fbk\"\n");
  EXPECT_EQ(new_books(), std::vector<std::string>{});
  ASSERT_EQ(rmdir(dir.file("games.fbk").c_str()), 0);

  // A name that leads to a device is never replaced by the book.
  if (access("/dev/null", W_OK) == 0) {
    ASSERT_EQ(symlink("/dev/null", dir.file("games.fbk").c_str()), 0);
    r = run({"-q"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "Couldn't create book file \"games.fbk\"\n");
    struct stat null_st;
    ASSERT_EQ(stat("/dev/null", &null_st), 0);
    EXPECT_TRUE(S_ISCHR(null_st.st_mode));
    ASSERT_EQ(unlink(dir.file("games.fbk").c_str()), 0);
  }

  // A book name linked to one of the database's own files is refused, and
  // the database is untouched.
  const std::string cbi = read_file(dir.file("games.cbi"));
  ASSERT_EQ(symlink("games.cbi", dir.file("games.fbk").c_str()), 0);
  r = run({"-q"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "refusing to write \"games.fbk\": it is a file of database games\n");
  EXPECT_EQ(read_file(dir.file("games.cbi")), cbi);
  ASSERT_EQ(unlink(dir.file("games.fbk").c_str()), 0);

  // A linked book is written where the link leads, and the link stays.
  ASSERT_EQ(run({"-q"}).status, 0);
  const std::string expected = book();
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(unlink(dir.file("games.fbk").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("books").c_str(), 0755), 0);
  ASSERT_TRUE(write_file(dir.file("books/main.fbk"), "old"));
  ASSERT_EQ(symlink("books/main.fbk", dir.file("games.fbk").c_str()), 0);
  r = run({"-q"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir.file("books/main.fbk")), expected);
  struct stat st;
  ASSERT_EQ(lstat(dir.file("games.fbk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
