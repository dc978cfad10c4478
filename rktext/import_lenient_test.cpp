// rktext -i -L as a user runs it: what the lenient reading takes that the
// strict one refuses (and the hint the strict refusal gives), what both
// refuse, the null moves counted in the closing lines, and the round trip of
// a leniently read file through the export and a strict import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"

namespace {

using strings = std::vector<std::string>;

// The first line of the output.
std::string first_line(const std::string& out) { return out.substr(0, out.find('\n')); }

class Lenient : public testing::Test {
 protected:
  temp_dir dir;

  // Imports one game, "[Event "E"]" and the tags, a blank line and the
  // movetext (on line 3 plus the tag lines), with -q and the options, into a
  // fresh database.
  run_result import_game(const std::string& tags, const std::string& movetext,
                         const strings& options) {
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
    strings all = {"-q"};
    all.insert(all.end(), options.begin(), options.end());
    return import_text(dir, "[Event \"E\"]\n" + tags + "\n" + movetext + "\n", all);
  }
};

const std::string fen_move_zero = "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 1 0\"]\n";
const std::string fen_pawn_e7 = "[FEN \"8/4P2k/8/8/8/8/8/4K3 w - - 0 1\"]\n";
const std::string fen_castle = "[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n";
const std::string fen_move_one = "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n";

// Each case is stored whole with -L and refused without it, the refusal
// ending in the hint.
TEST_F(Lenient, ReadWithLOnlyAndTheStrictRefusalSaysSo) {
  struct lenient_case {
    std::string tags;      // after the Event tag
    std::string movetext;  // on line 3 + the tag lines
    std::string moves;     // stored with -L, as read_game shows them
    std::string refusal;   // the first line of the strict import's output
  };
  const std::vector<lenient_case> cases = {
      // Move numbers are advisory.
      {"", "3.e4 e5 5.Nf3 1-0", "e4 e5 Nf3",
       "in.pgn(3): expected \"1. \" rather than \"3.\" (-L reads it)"},
      {"", "1... e4 e5 1-0", "e4 e5",
       "in.pgn(3): expected \"1. \" rather than \"1...\" (-L reads it)"},
      {"", "1. e4 2. e5 2... Nf3 1-0", "e4 e5 Nf3",
       "in.pgn(3): expected \"1... \" rather than \"2.\" (-L reads it)"},
      {"", "0. e4 e5 1-0", "e4 e5", "in.pgn(3): invalid move number \"0.\" (-L reads it)"},
      {fen_move_one, "19. e4 Kd7 20. Ke2 *", "e4 Kd7 Ke2",
       "in.pgn(4): expected \"1. \" rather than \"19.\" (-L reads it)"},
      {"", "1. e4 e5 5. Nf3 Nc6 1-0", "e4 e5 Nf3 Nc6",
       "in.pgn(3): expected \"2. \" rather than \"5.\" (-L reads it)"},
      {"", "1. e4 e5 3. 1-0", "e4 e5",
       "in.pgn(3): expected \"2. \" rather than \"3.\" (-L reads it)"},
      // A FEN's full-move number 0 is move 1.
      {fen_move_zero, "1. e4 Kd7 *", "e4 Kd7",
       "in.pgn(2): invalid fullmove number in FEN string (-L reads it)"},
      // Coordinate notation.
      {"", "1. e2e4 e7e5 2. g1f3 b8c6 1-0", "e4 e5 Nf3 Nc6",
       "in.pgn(3): illegal pawn move \"1. e2\" (-L reads it)"},
      {"", "1. e4 d5 2. e4d5+ 1-0", "e4 d5 exd5",
       "in.pgn(3): illegal pawn move \"2. e4\" (-L reads it)"},
      {fen_pawn_e7, "1. e7e8q Kh6 2. e1e2 *", "e8=Q Kh6 Ke2",
       "in.pgn(4): illegal pawn move \"1. e7\" (-L reads it)"},
      {fen_pawn_e7, "1. e7e8N *", "e8=N", "in.pgn(4): illegal pawn move \"1. e7\" (-L reads it)"},
      {fen_castle, "1. e1g1 Kd7 *", "O-O Kd7",
       "in.pgn(4): illegal pawn move \"1. e1\" (-L reads it)"},
      {"", "1. e4 (1. d2d4 d5) e5 1-0", "e4 ( d4 d5 ) e5",
       "in.pgn(3): illegal pawn move \"1. d2\" (-L reads it)"},
      // A null move ends its line; what follows it on the line is dropped.
      {"", "1. e4 e5 2. -- Nf3 3. d4 1-0", "e4 e5",
       "in.pgn(3): spurious character '-' (-L reads it)"},
      {"", "1. e4 e5 2. Z0 {gone} (2. d4) Nf3 1-0", "e4 e5",
       "in.pgn(3): spurious character 'Z' (-L reads it)"},
      {"", "-- 1-0", "", "in.pgn(3): spurious character '-' (-L reads it)"},
      {"", "1. e4 (1. d4 d5 2. -- Nf6 (2... Nc6)) 1... e5 2. Nf3 1-0", "e4 ( d4 d5 ) e5 Nf3",
       "in.pgn(3): spurious character '-' (-L reads it)"},
      // Cut before its first move, a variation is not stored at all.
      {"", "1. e4 e5 (1... -- 2. d4) 2. Nf3 1-0", "e4 e5 Nf3",
       "in.pgn(3): spurious character '-' (-L reads it)"},
      {"", "1. e4 {a} ({b} 1. Z0) {c} e5 1-0", "e4* e5",
       "in.pgn(3): spurious character 'Z' (-L reads it)"},
  };
  for (const lenient_case& c : cases) {
    run_result r = import_game(c.tags, c.movetext, {"-L"});
    EXPECT_EQ(r.status, 0) << c.movetext;
    EXPECT_EQ(r.out, "") << c.movetext;
    const std::vector<read_game> games = read_games(dir.file("games"));
    ASSERT_EQ(games.size(), 1u) << c.movetext;
    EXPECT_EQ(games[0].moves, c.moves) << c.movetext;

    r = import_game(c.tags, c.movetext, {});
    EXPECT_EQ(r.status, 1) << c.movetext;
    EXPECT_EQ(first_line(r.out), c.refusal) << c.movetext;
    EXPECT_EQ(read_games(dir.file("games")).size(), 0u) << c.movetext;
  }
}

// Refused by both readings; the strict refusal has no hint, as -L refuses too.
TEST_F(Lenient, RefusedByBoth) {
  struct refused_case {
    std::string tags;
    std::string movetext;
    std::string lenient;  // the first line of each import's output
    std::string strict;
  };
  const std::vector<refused_case> cases = {
      // The move is played by the side to move, whatever the number says:
      // the strict refusal of the number has no hint when that side cannot
      // play the move after it.
      {"", "1. e4 2. Nf3 1-0", "in.pgn(3): illegal piece move \"1... Nf3\"",
       "in.pgn(3): expected \"1... \" rather than \"2.\""},
      {"", "1. e4 e5 3. Nf6 1-0", "in.pgn(3): illegal piece move \"2. Nf6\"",
       "in.pgn(3): expected \"2. \" rather than \"3.\""},
      {"", "0. e5 1-0", "in.pgn(3): illegal pawn move \"1. e5\"",
       "in.pgn(3): invalid move number \"0.\""},
      {"", "1. e4 e5 3. {why} Nf6 1-0", "in.pgn(3): illegal piece move \"2. Nf6\"",
       "in.pgn(3): expected \"2. \" rather than \"3.\""},
      {"", "1. e2e5 1-0", "in.pgn(3): illegal move \"1. e2e5\"",
       "in.pgn(3): illegal pawn move \"1. e2\""},
      {"", "1. e4 e5 2. e4e5 1-0", "in.pgn(3): illegal move \"2. e4e5\"",
       "in.pgn(3): illegal pawn move \"2. e4\""},
      // A promotion names its piece; a move that is none names no piece.
      {fen_pawn_e7, "1. e7e8 *", "in.pgn(4): illegal move \"1. e7e8\"",
       "in.pgn(4): illegal pawn move \"1. e7\""},
      {fen_castle, "1. h1h2q *", "in.pgn(4): illegal move \"1. h1h2q\"",
       "in.pgn(4): illegal pawn move \"1. h1\""},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 129\"]\n", "1. Kd2 *",
       "in.pgn(2): invalid fullmove number in FEN string",
       "in.pgn(2): invalid fullmove number in FEN string"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 -\"]\n", "1. Kd2 *",
       "in.pgn(2): invalid fullmove number in FEN string",
       "in.pgn(2): invalid fullmove number in FEN string"},
      {"", "1. e4 - e5 1-0", "in.pgn(3): spurious character '-'",
       "in.pgn(3): spurious character '-'"},
      {"", "1. e4 Z e5 1-0", "in.pgn(3): spurious character 'Z'",
       "in.pgn(3): spurious character 'Z'"},
      {"", "1. e4 e2-e4 1-0", "in.pgn(3): illegal pawn move \"1... e2\"",
       "in.pgn(3): illegal pawn move \"1... e2\""},
  };
  for (const refused_case& c : cases) {
    for (const bool lenient : {true, false}) {
      const run_result r = import_game(c.tags, c.movetext, lenient ? strings{"-L"} : strings{});
      EXPECT_EQ(r.status, 1) << c.movetext;
      EXPECT_EQ(first_line(r.out), lenient ? c.lenient : c.strict) << c.movetext;
      EXPECT_EQ(read_games(dir.file("games")).size(), 0u) << c.movetext;
    }
  }
}

// Each null move warns (unless -q) and counts in the closing lines, beside the
// other cuts; a null move in a variation that -S drops is not counted.
TEST_F(Lenient, NullMovesAreCountedInTheClosingLines) {
  std::string long_line;
  const char* cycle[] = {"Nf3 Nf6", "Ng1 Ng8"};
  for (int m = 1; m <= 181; ++m) long_line += std::to_string(m) + ". " + cycle[(m + 1) % 2] + " ";
  const std::string pgn =
      "[Event \"A\"]\n1. e4 -- 1-0\n"
      "[Event \"B\"]\n1. e4 (1. d4 Z0) e5 (1... --) 2. Nf3 1-0\n"
      "[Event \"C\"]\n" +
      long_line + "1/2-1/2\n";
  run_result r = import_text(dir, pgn, {"-L"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_banner(r.out),
            "creating database games\n"
            "in.pgn(2): warning: null move \"1... --\" cannot be stored; dropping the rest of "
            "the main-line\n"
            "in.pgn(4): warning: null move \"1... Z0\" cannot be stored; dropping the rest of "
            "the variation\n"
            "in.pgn(4): warning: null move \"1... --\" cannot be stored; dropping the rest of "
            "the variation\n"
            "in.pgn(6): warning: main-line exceeds 180 moves; truncating\n"
            "game: 3\n"
            "cut to fit the database: 1 line over 180 moves, 3 lines at a null move\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].moves, "e4");
  EXPECT_EQ(games[1].moves, "e4 ( d4 ) e5 Nf3");

  // One null move, with -t, and the cut line alone.
  r = import_text(dir, "[Event \"A\"]\n1. e4 -- 1-0\n", {"-L", "-t"}, "test");
  EXPECT_EQ(without_banner(r.out),
            "creating database test\n"
            "in.pgn(2): warning: null move \"1... --\" cannot be stored; dropping the rest of "
            "the main-line\n"
            "game: 1\n"
            "cut to fit the database: 1 line at a null move\n");

  // Stripped with its variation, a null move cuts nothing stored.
  r = import_text(dir, "[Event \"B\"]\n1. e4 (1. d4 Z0) e5 1-0\n", {"-L", "-S"}, "stripped");
  EXPECT_EQ(without_banner(r.out), "creating database stripped\ngame: 1\n");
  EXPECT_EQ(read_games(dir.file("stripped"))[0].moves, "e4 e5");

  r = import_text(dir, pgn, {"-L", "-q"}, "quiet");
  EXPECT_EQ(r.out, "");
}

// Games in the shapes of puzzle and lesson collections: a strict -I run
// skips each, a lenient one stores them all.
TEST_F(Lenient, CollectionsReadWithIAndL) {
  const std::string pgn =
      "[Event \"Mate in 2\"]\n[FEN \"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 1 0\"]\n\n"
      "1. Ra8+ 1-0\n\n"
      "[Event \"Lesson\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n"
      "23. e4 Kd7 24. Kd2 *\n\n"
      "[Event \"Engine\"]\n\n1. e2e4 c7c5 2. g1f3 1-0\n\n"
      "[Event \"Analysis\"]\n\n1. e4 c5 2. -- Nc6 1-0\n\n"
      "[Event \"Plain\"]\n\n1. d4 d5 1/2-1/2\n";
  run_result r = import_text(dir, pgn, {"-I"}, "strict");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.rfind("game: ")), "game: 5\n1 game stored, 4 skipped\n");
  r = import_text(dir, pgn, {"-I", "-L", "-q"}, "lenient");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("lenient"));
  ASSERT_EQ(games.size(), 5u);
  EXPECT_EQ(games[0].moves, "Ra8#");
  EXPECT_EQ(games[0].start_ply, 1);
  EXPECT_EQ(games[1].moves, "e4 Kd7 Kd2");
  EXPECT_EQ(games[2].moves, "e4 c5 Nf3");
  EXPECT_EQ(games[3].moves, "e4 c5");
}

// What -L reads goes through the export and a strict import unchanged: the
// two databases are the same bytes.
TEST_F(Lenient, RoundTripThroughTheExportIsByteIdentical) {
  const std::string pgn = "[Event \"A\"]\n" + fen_move_zero +
                          "\n19. e4 Kd7 3. Ke2 {note} 1... Ke6 *\n\n"
                          "[Event \"B\"]\n[White \"Aldo, J.\"]\n\n"
                          "1. e2e4 e7e5 2. g1f3 $1 b8c6 (2... -- 3. d4) 3. e1e2 -- 4. d4 1-0\n\n"
                          "[Event \"C\"]\n\n"
                          "1. e4 {a} (1. d4 d5 2. Z0 Nf3) ({b} 1. --) 1... e5 2. Nf3 {c} -- 0-1\n\n"
                          "[Event \"D\"]\n" +
                          fen_pawn_e7 + "\n1. e7e8r Kg6 2. e1e2 1/2-1/2\n";
  run_result r = import_text(dir, pgn, {"-q", "-L"}, "first");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out, "");
  ASSERT_EQ(read_games(dir.file("first")).size(), 4u);
  r = run_rktext(dir, {"-e", "-q", "first.pgn", "first"});
  ASSERT_EQ(r.status, 0);
  r = run_rktext(dir, {"-i", "-q", "first.pgn", "second"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out, "");
  EXPECT_TRUE(read_file(dir.file("first.cbf")) == read_file(dir.file("second.cbf")));
  EXPECT_TRUE(read_file(dir.file("first.cbi")) == read_file(dir.file("second.cbi")));
  const std::vector<read_game> games = read_games(dir.file("second"));
  ASSERT_EQ(games.size(), 4u);
  EXPECT_EQ(games[0].moves, "e4 Kd7 Ke2* Ke6");
  EXPECT_EQ(games[1].moves, "e4 e5 Nf3* Nc6 Ke2");
  EXPECT_EQ(games[2].moves, "e4* ( d4 d5 ) e5 Nf3*");
  EXPECT_EQ(games[3].moves, "e8=R Kg6 Ke2");
}

}  // namespace
