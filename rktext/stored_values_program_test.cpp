// What a game keeps of its tags as a user sees it: PGN imported with the
// built rktext, the database read back, exported again with rktext -e and
// listed with rkcatalog. Ratings the rating byte cannot hold, an unknown White
// beside a known Black, and an unknown year.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"

namespace {

class StoredValues : public testing::Test {
 protected:
  temp_dir dir;

  // Imports pgn into db quietly; expects success without output.
  std::vector<read_game> import(const std::string& pgn, const std::string& db = "games") {
    const run_result r = import_text(dir, pgn, {"-q"}, db, db + ".pgn");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    return read_games(dir.file(db));
  }

  // The text rktext -e -q -f format writes for db.
  std::string exported(const std::string& format, const std::string& db = "games") {
    const run_result r = run_rktext(dir, {"-e", "-q", "-f", format, "out.txt", db});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    return read_file(dir.file("out.txt"));
  }

  // rkcatalog -q db: one line per game.
  std::string listed(const std::string& db = "games") {
    const run_result r = run_program(program_path("rkcatalog"), {"-q", db}, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    return r.out;
  }

  // Round trip: the exported PGN imported again into "again"; expects its
  // export to be the same text, and returns its games.
  std::vector<read_game> round_trip(const std::string& first) {
    EXPECT_TRUE(write_file(dir.file("again.pgn"), first));
    const run_result r = run_rktext(dir, {"-i", "-q", "again.pgn", "again"});
    EXPECT_EQ(r.status, 0);
    std::vector<read_game> again = read_games(dir.file("again"));
    EXPECT_EQ(exported("pgn", "again"), first);
    return again;
  }
};

// The PGN export of a game of the move 1. e4 from Event "E" and the given
// tags, with these Date, White, Black and rating lines and this result.
std::string pgn_game(const std::string& date, const std::string& white, const std::string& black,
                     const std::string& ratings, const std::string& result = "*") {
  return "[Event \"?\"]\n[Site \"E\"]\n[Date \"" + date + "\"]\n[Round \"?\"]\n[White \"" + white +
         "\"]\n[Black \"" + black + "\"]\n[Result \"" + result + "\"]\n" + ratings + "\n1. e4 " +
         result + "\n\n";
}

// The rating byte holds 1600..2875 in steps of 5: a rating between two steps
// is rounded down, 1600..1604 read as none, and a rating outside the byte is
// stored as none instead of as another rating.
TEST_F(StoredValues, RatingsTheByteCannotHoldAreStoredAsNone) {
  struct {
    const char* tag;
    int stored;
  } cases[] = {
      {"0", 0},    {"1000", 0},    {"1450", 0},    {"1500", 0},    {"1599", 0},    {"1600", 0},
      {"1604", 0}, {"1605", 1605}, {"2503", 2500}, {"2875", 2875}, {"2876", 2875}, {"2879", 2875},
      {"2880", 0}, {"2885", 0},    {"3000", 0},    {"-1500", 0},   {"99999", 0},
  };
  std::string pgn;
  std::string expected;
  for (const auto& c : cases) {
    // White's rating is the case, Black's a plain one: the two bytes stay apart.
    pgn += std::string("[Event \"E\"]\n[WhiteElo \"") + c.tag +
           "\"]\n[BlackElo \"2400\"]\n\n1. e4 *\n\n";
    const std::string white =
        c.stored != 0 ? "[WhiteElo \"" + std::to_string(c.stored) + "\"]\n" : "";
    expected += pgn_game("????.??.??", "?", "?", white + "[BlackElo \"2400\"]\n");
  }
  const std::vector<read_game> games = import(pgn);
  ASSERT_EQ(games.size(), std::size(cases));
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].white_elo, cases[i].stored) << cases[i].tag;
    EXPECT_EQ(games[i].black_elo, 2400) << cases[i].tag;
  }
  EXPECT_EQ(exported("pgn"), expected);
}

// An unknown White ("?", empty or no tag) beside a known Black is stored as
// "?", so that every reader that splits the players text at its "-" shows
// Black's name as Black's; every other case keeps its text.
TEST_F(StoredValues, UnknownWhiteKeepsBlackAsBlack) {
  struct {
    const char* tags;
    const char* players;  // stored, and listed by rkcatalog
    const char* white;    // exported White and Black tags
    const char* black;
    const char* cb_line;  // first line of the cb export
  } cases[] = {
      {"[Black \"Carlsen, M\"]\n", "?-Carlsen,M", "?", "Carlsen, M.", "? - Carlsen,M"},
      {"[White \"?\"]\n[Black \"Carlsen, M\"]\n", "?-Carlsen,M", "?", "Carlsen, M.",
       "? - Carlsen,M"},
      {"[White \"\"]\n[Black \"Carlsen, M\"]\n", "?-Carlsen,M", "?", "Carlsen, M.",
       "? - Carlsen,M"},
      {"[White \"?\"]\n[Black \"Van Ost-Berg, K\"]\n", "?-Van Ost_Berg,K", "?", "Van Ost-Berg, K.",
       "? - Van Ost_Berg,K"},
      {"[White \"Aldo, J.\"]\n[Black \"?\"]\n", "Aldo,J", "Aldo, J.", "?", "Aldo,J"},
      {"[White \"Aldo, J.\"]\n", "Aldo,J", "Aldo, J.", "?", "Aldo,J"},
      {"[White \"Aldo, J.\"]\n[Black \"Berg, A\"]\n", "Aldo,J-Berg,A", "Aldo, J.", "Berg, A.",
       "Aldo,J - Berg,A"},
      {"[White \"?\"]\n[Black \"?\"]\n", "", "?", "?", ""},
      {"", "", "?", "?", ""},
  };
  std::string pgn;
  std::string expected_pgn;
  std::string expected_cb;
  std::string expected_list;
  int n = 0;
  for (const auto& c : cases) {
    pgn += std::string("[Event \"E\"]\n") + c.tags + "\n1. e4 1-0\n\n";
    expected_pgn += pgn_game("????.??.??", c.white, c.black, "", "1-0");
    expected_cb += std::string(c.cb_line) + "\nE\n1. e4 1-0\n\n";
    char line[128];
    // Number, players, source, ECO, year, result, moves, start mark.
    std::snprintf(line, sizeof line, "%-5d %-25s %-23s %3s %4s %4s %3d  \n", ++n, c.players, "E",
                  "", "", "1-0", 1);
    expected_list += line;
  }
  const std::vector<read_game> games = import(pgn);
  ASSERT_EQ(games.size(), std::size(cases));
  for (std::size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i].players, cases[i].players);
  EXPECT_EQ(exported("pgn"), expected_pgn);
  EXPECT_EQ(exported("cb"), expected_cb);
  EXPECT_EQ(listed(), expected_list);

  const std::vector<read_game> again = round_trip(expected_pgn);
  ASSERT_EQ(again.size(), games.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].players, games[i].players);
}

// An unknown year is written as the PGN standard's unknown date; the import
// reads that form, the older "??.??.??" and a lone "?" as no year.
TEST_F(StoredValues, UnknownYearIsWrittenAsTheStandardUnknownDate) {
  struct {
    const char* tags;
    int year;
    const char* date;  // exported
  } cases[] = {
      {"", 0, "????.??.??"},
      {"[Date \"????.??.??\"]\n", 0, "????.??.??"},
      {"[Date \"??.??.??\"]\n", 0, "????.??.??"},
      {"[Date \"?\"]\n", 0, "????.??.??"},
      {"[Date \"1994.03.12\"]\n", 1994, "1994.??.??"},
      {"[Date \"1994.??.??\"]\n", 1994, "1994.??.??"},
  };
  std::string pgn;
  std::string expected;
  for (const auto& c : cases) {
    pgn += std::string("[Event \"E\"]\n") + c.tags + "\n1. e4 *\n\n";
    expected += pgn_game(c.date, "?", "?", "");
  }
  const std::vector<read_game> games = import(pgn);
  ASSERT_EQ(games.size(), std::size(cases));
  for (std::size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i].year, cases[i].year);
  EXPECT_EQ(exported("pgn"), expected);

  const std::vector<read_game> again = round_trip(expected);
  ASSERT_EQ(again.size(), games.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].year, games[i].year);
}

// Tag values as other PGN readers take them: a value broken by quotes inside
// it keeps its text, a Round of "-" (no round) adds nothing to the source,
// and a game with UTCDate but no Date (a lichess study) keeps its year.
TEST_F(StoredValues, TagValuesAsOtherReadersTakeThem) {
  struct {
    const char* tags;
    const char* players;
    const char* source;
    int year;
  } cases[] = {
      {"[White \"\"Socrates Expert\"\"]\n", "Socrates Expert", "E", 0},
      {"[White \"A \\\"B\\\" C\"]\n", "A \"B\" C", "E", 0},  // escaped quotes stay
      {"[Site \"The \"Best\" Open\"]\n", "", "E, The Best Open", 0},
      {"[White \"Aldo\" ]\n[Black \"Berg\"]\n", "Aldo-Berg", "E", 0},
      {"[White \"\"]\n[Black \"Berg\"]\n", "?-Berg", "E", 0},  // empty stays empty
      {"[Round \"-\"]\n", "", "E", 0},
      {"[Round \"3\"]\n", "", "E (3)", 0},
      {"[UTCDate \"2023.05.01\"]\n", "", "E", 2023},
      {"[Date \"1999.??.??\"]\n[UTCDate \"2023.05.01\"]\n", "", "E", 1999},
      {"[UTCDate \"2023.05.01\"]\n[Date \"1999.??.??\"]\n", "", "E", 1999},
      {"[Date \"????.??.??\"]\n[UTCDate \"2023.05.01\"]\n", "", "E", 2023},
  };
  std::string pgn;
  for (const auto& c : cases) pgn += std::string("[Event \"E\"]\n") + c.tags + "\n1. e4 *\n\n";
  const std::vector<read_game> games = import(pgn);
  ASSERT_EQ(games.size(), std::size(cases));
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].players, cases[i].players) << cases[i].tags;
    EXPECT_EQ(games[i].source, cases[i].source) << cases[i].tags;
    EXPECT_EQ(games[i].year, cases[i].year) << cases[i].tags;
  }
}

}  // namespace
