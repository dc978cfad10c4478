// rktext's command line as a user meets it: every driver error with its
// message and exit status, and the opening of the database and text file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// Must equal print_usage's output for usage_lines, line for line.
const char* const usage_text =
    "usage: rktext -e|-i [options] ascii-file database\n"
    "  -e\t\texport (ChessBase -> ASCII)\n"
    "  -i\t\timport (ASCII -> ChessBase)\n"
    "options:\n"
    "  -r x-y\tspecify first and last game to convert\n"
    "  -q\t\tquiet\n"
    "  -s\t\tstrip comments\n"
    "  -S\t\tstrip variations\n"
    "  -j threads\tthreads that convert the games (default: processors, at most 8)\n"
    "export-only options:\n"
    "  -a\t\topen ascii-file in \"append\" mode\n"
    "  -c char|value\tspecify 'comment start' character\n"
    "  -C char|value\tspecify 'comment end' character\n"
    "  -f format\tspecify export format (default is \"pgn\")\n"
    "  -v char|value\tspecify 'variation start' character\n"
    "  -V char|value\tspecify 'variation end' character\n"
    "  -u\t\twrite names, sources and comments in UTF-8\n"
    "import-only options:\n"
    "  -E\t\tdon't enforce 180-move limit (for Atari-ChessBase)\n"
    "  -I\t\tmake errors non-fatal (ignore errors)\n"
    "  -L\t\tlenient reading (move numbers, FEN move 0, e2e4, null moves)\n"
    "  -t\t\ttest mode; parse ascii-file without adding to database\n";

const char* const both_modes = "specify either \"-e\" or \"-i\"\n";
const char* const no_mode = "you must specify \"-e\" to export or \"-i\" to import\n";
const char* const bad_format =
    "invalid format specifier: valid specifiers are:\n"
    "\"cb\"\t\tChessBase-format\n"
    "\"pgn\"\t\tPortable Game Notation\n"
    "\"pgn_no_nag\"\tPortable Game Notation (without NAGs)\n";

// Builds the expected message for a bad -c, -C, -v or -V argument of the given kind and text.
std::string bad_char(const std::string& kind, const std::string& text) {
  return "invalid " + kind + " character specifier \"" + text +
         "\"\n"
         "characters should be specified as either a character enclosed\n"
         "in quotes (e.g 'A') or as its decimal value (e.g. 65)\n";
}

// Each test gets a fresh temporary directory holding a database "games" with one game of the
// single move e2e4.
class Driver : public testing::Test {
 protected:
  temp_dir dir;
  void SetUp() override {
    fixture_game g;
    g.moves = "e2e4";
    // write_fixture_db returns an empty string on success and an error text otherwise, so the
    // assertion shows that text when it fails.
    ASSERT_EQ(write_fixture_db(dir.file("games"), {g}), "");
  }
  run_result rktext(const std::vector<std::string>& args) {
    // The program runs with the temporary directory as its working directory, so the relative file
    // names in the arguments resolve there.
    return run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path);
  }
};

struct error_case {
  std::vector<std::string> args;
  std::string out;
};

TEST_F(Driver, CommandLineErrorsEndWithStatus1BeforeAnythingIsOpened) {
  const error_case cases[] = {
      {{"-e", "-i", "out.pgn", "games"}, both_modes},
      {{"-i", "-e", "out.pgn", "games"}, both_modes},
      {{"-e", "-e", "out.pgn", "games"}, both_modes},
      {{"-e", "out.pgn"}, usage_text},
      {{"-e", "out.pgn", "games", "more"}, usage_text},
      {{"-e"}, usage_text},
      // The mode is tested before the argument count.
      {{"out.pgn", "games"}, no_mode},
      {{"-q"}, no_mode},
      {{"-s", "a", "b", "c"}, no_mode},
      {{"-e", "-x", "out.pgn", "games"}, usage_text},
      {{"-e", "out.pgn", "games", "-r"}, usage_text},
      {{"-e", "-r"}, usage_text},
      {{"-e", "-c", "x", "out.pgn", "games"}, bad_char("comment", "x")},
      {{"-e", "-C", "''", "out.pgn", "games"}, bad_char("comment", "''")},
      {{"-e", "-v", "4x", "out.pgn", "games"}, bad_char("variation", "4x")},
      {{"-e", "-V", "", "out.pgn", "games"}, bad_char("variation", "")},
      {{"-e", "-f", "PGN", "out.pgn", "games"}, bad_format},
      {{"-e", "-f", "pgn_no_nags", "out.pgn", "games"}, bad_format},
      {{"-e", "-r", "9-5", "out.pgn", "games"}, "invalid range\n"},
      {{"-e", "-r", "0-5", "out.pgn", "games"}, "invalid range\n"},
      {{"-e", "-r5-6-7", "out.pgn", "games"}, "invalid range\n"},
      {{"-e", "-j", "0", "out.pgn", "games"}, "invalid thread count \"0\" (1 to 64)\n"},
      {{"-e", "-j", "x", "out.pgn", "games"}, "invalid thread count \"x\" (1 to 64)\n"},
      {{"-e", "-j65", "out.pgn", "games"}, "invalid thread count \"65\" (1 to 64)\n"},
      {{"-i", "-j", "-2", "out.pgn", "games"}, "invalid thread count \"-2\" (1 to 64)\n"},
      {{"-e", "-j", "4294967298", "out.pgn", "games"},
       "invalid thread count \"4294967298\" (1 to 64)\n"},
      {{"-e", "-j", "", "out.pgn", "games"}, "invalid thread count \"\" (1 to 64)\n"},
      {{"-e", "out.pgn", "games", "-j"}, usage_text},
  };
  // Every case must exit with 1 and print exactly its message and nothing else. Because -q is
  // absent in most cases, this also shows that these errors are caught before the banner is
  // printed and before out.pgn is created.
  for (const error_case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const run_result r = rktext(c.args);
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_FALSE(file_exists(dir.file("out.pgn"))) << shown;
  }
}

TEST_F(Driver, ExportFromAMissingDatabase) {
  // -q leaves out the banner, so the output is only the error line; an export never creates the
  // missing database.
  run_result r = rktext({"-e", "-q", "out.pgn", "nothing"});
  EXPECT_EQ(r.status, 1);
  // No message about the missing file comes before the program's own.
  EXPECT_EQ(r.out, "error opening database nothing\n");
  EXPECT_FALSE(file_exists(dir.file("out.pgn")));
  EXPECT_FALSE(file_exists(dir.file("nothing.cbf")));

  // Without -q the banner comes first and ends at the first "]\n". The message names the database
  // without the ".cbf" that was cut off.
  r = rktext({"-e", "out.pgn", "nothing.cbf"});
  EXPECT_EQ(r.status, 1);
  const std::size_t banner_end = r.out.find("]\n");
  ASSERT_NE(banner_end, std::string::npos);
  EXPECT_EQ(r.out.substr(0, 14), "RKTEXT V1.3f [");
  EXPECT_EQ(r.out.substr(banner_end + 2), "error opening database nothing\n");
}

TEST_F(Driver, DatabaseNamedWithItsExtensionOrAnyCase) {
  // Three spellings of the database name must give the same exported text, and with -q an export
  // prints nothing.
  const run_result plain = rktext({"-e", "-q", "a.pgn", "games"});
  const run_result with_ext = rktext({"-e", "-q", "b.pgn", "games.cbf"});
  const run_result upper = rktext({"-e", "-q", "c.pgn", "GAMES.CBF"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(with_ext.status, 0);
  EXPECT_EQ(upper.status, 0);
  EXPECT_EQ(with_ext.out, "");
  const std::string text = read_file(dir.file("a.pgn"));
  EXPECT_NE(text.find("1. e4"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("b.pgn")), text);
  EXPECT_EQ(read_file(dir.file("c.pgn")), text);
}

TEST_F(Driver, TextFileThatCannotBeOpened) {
  // An export fails on a directory that does not exist; the database opened before it is closed
  // again.
  run_result r = rktext({"-e", "-q", "no/such/dir/out.pgn", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening \"no/such/dir/out.pgn\"\n");
  // An import needs an existing text file; here the database "games" opens and the text file does
  // not.
  r = rktext({"-i", "-q", "missing.pgn", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening \"missing.pgn\"\n");
}

TEST_F(Driver, ImportCreatesAMissingDatabase) {
  ASSERT_TRUE(write_file(dir.file("in.pgn"), ""));
  // An empty text file still creates the missing database; the games file stays empty and the
  // index gets a fixed eight-byte content.
  const run_result r = rktext({"-i", "in.pgn", "newdb.cbf"});
  EXPECT_EQ(r.status, 0);
  const std::size_t banner_end = r.out.find("]\n");
  ASSERT_NE(banner_end, std::string::npos);
  EXPECT_EQ(r.out.substr(0, 14), "RKTEXT V1.3f [");
  EXPECT_EQ(r.out.substr(banner_end + 2, 23), "creating database newdb");
  EXPECT_EQ(read_file(dir.file("newdb.cbf")), "");
  EXPECT_EQ(read_file(dir.file("newdb.cbi")), std::string("\0\0\0\1\0\0\0\2", 8));

  // In test mode too; quiet leaves the line out.
  const run_result quiet = rktext({"-i", "-t", "-q", "in.pgn", "other"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out.find("creating database"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("other.cbi")), std::string("\0\0\0\1\0\0\0\2", 8));
}

// A games file whose index is missing is left exactly as it was, the run fails with the generic
// opening message, and no index is created.
TEST_F(Driver, ImportNeverEmptiesAGamesFileWhoseIndexIsMissing) {
  ASSERT_TRUE(write_file(dir.file("in.pgn"), ""));
  const std::string games = read_file(dir.file("games.cbf"));
  ASSERT_FALSE(games.empty());
  ASSERT_EQ(std::remove(dir.file("games.cbi").c_str()), 0);
  const run_result r = rktext({"-i", "-q", "in.pgn", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening database games\n");
  EXPECT_EQ(read_file(dir.file("games.cbf")), games);
  EXPECT_FALSE(file_exists(dir.file("games.cbi")));
}

}  // namespace
