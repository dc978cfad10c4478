// rkpos -e as a user runs it: fixture databases, the built program, the EPD
// text written, standard output and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkpos/epd_export.h"
#include "rkpos/settings.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/db/rkpos_runs.h"

namespace {

// The position fields of the initial setup with White to move, which begin every line for a game
// given without its own fen.
constexpr char initial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";

fixture_game game(const std::string& moves, const std::string& fen = "") {
  fixture_game g;
  g.moves = moves;
  g.fen = fen;
  return g;
}

// A game whose first move carries the comment text.
fixture_game annotated(const std::string& moves, const std::string& comment,
                       const std::string& fen = "") {
  fixture_game g = game(moves, fen);
  // One comment entry with the given text; fritz_comment_text reads the text of the first entry.
  g.comments = {{0, 0, 0, comment}};
  return g;
}

fixture_game with_id(int n) {
  fixture_game g;
  // The export writes this ID text as the id operation, so the range tests can tell the games
  // apart by g1, g2 and so on.
  g.players = "ID: \"g" + std::to_string(n) + "\"";
  return g;
}

// The lines of an EPD text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string::size_type start = 0, end;
  // Splits on line feeds only. A final piece without a line feed is not returned, and the check
  // below flags it.
  while ((end = text.find('\n', start)) != std::string::npos) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "text ends without a line feed";
  return out;
}

using Export = PosProgram;

}  // namespace

TEST_F(Export, OneE4E5Literally) {
  make("games", {game("e2e4 e7e5")});
  const run_result r = rkpos({"-e", "out.epd", "games"});
  EXPECT_EQ(r.status, 0);
  // One game gives one line: the position, pm with the first move in SAN, and pv with the main
  // line, whose closing semicolon follows a space.
  EXPECT_EQ(read_file(dir.file("out.epd")),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - pm e4; pv e4 e5 ; \n");
  // The banner alone: off a terminal no progress line (streams_program_test
  // runs one).
  EXPECT_EQ(r.out.rfind("RKPOS - EPD converter V1.0 [", 0), 0u) << r.out;
  // The banner's "]\n" forms the last two characters, so nothing else is printed after it.
  EXPECT_EQ(r.out.find("]\n"), r.out.size() - 2) << r.out;
}

TEST_F(Export, PositionFieldsFmvnAndId) {
  fixture_game id = game("");
  id.players = "ID: \"pos 17\"";
  make("games", {
                    game(""),                                         // no moves
                    game("", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 2"),      // White at move 2
                    game("e8d7", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"),  // Black at move 1
                    game("", "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 40"),
                    game("", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 200"),
                    id,
                });
  // fmvn appears only when the start move number is not 1 (2, 40 and 200 here). The fen's castling
  // and en-passant fields (Kq d6, d3) pass through unchanged. A game without moves gets no pm or
  // pv.
  EXPECT_EQ(lines_of(exported("games")), (std::vector<std::string>{
                                             initial,
                                             "4k3/8/8/8/8/8/4P3/4K3 w - - fmvn 2; ",
                                             "4k3/8/8/8/8/8/4P3/4K3 b - - pm Kd7; pv Kd7 ; ",
                                             "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 fmvn 40; ",
                                             "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 fmvn 200; ",
                                             std::string(initial) + "id \"pos 17\"; ",
                                         }));
}

TEST_F(Export, FritzAnalysisOnTheFirstMove) {
  const std::string fritz = "+0.32 (9/12): e2e4 e7e5 g1f3 (00:01:23)";
  const std::string promotion = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  // Worked values: +0.32 gives ce 32, and 00:01:23 gives acs 83. #3 gives dm 3 and ce 32768 - 6 =
  // 32762, while -#3 gives ce 6 - 32767 = -32761. sm shows the game's first move only where it
  // differs from pm. A refused promotion (K, or lower-case q) leaves ce and sm but drops pm, pv
  // and acs.
  struct {
    fixture_game game;
    const char* ops;
  } cases[] = {
      {annotated("d2d4! d7d5", fritz), "acs 83; ce 32; pm e4; pv e4 e5 Nf3 ; sm d4; "},
      {annotated("e2e4! e7e5", fritz), "acs 83; ce 32; pm e4; pv e4 e5 Nf3 ; "},
      {annotated("d2d4! d7d5", "#3 (10/14): e2e4 (00:00:05)"),
       "acs 5; ce 32762; dm 3; pm e4; pv e4 ; sm d4; "},
      {annotated("d2d4! d7d5", "-#3 (10/14): e2e4 (00:00:05)"),
       "acs 5; ce -32761; pm e4; pv e4 ; sm d4; "},
      {annotated("d2d4! d7d5", "+#1 (1/1): e2e4 (00:00:00)"),
       "acs 0; ce 32766; dm 1; pm e4; pv e4 ; sm d4; "},
      // Not an analysis: the evaluation stays, the moves are the game's.
      {annotated("e2e4! e7e5", "+1.00 good move"), "ce 100; pm e4; pv e4 e5 ; "},
      {annotated("e2e4! e7e5", "+0.32 e2e4 (00:01:23)"), "ce 32; pm e4; pv e4 e5 ; "},
      {annotated("e2e4! e7e5", "a good move"), "pm e4; pv e4 e5 ; "},
      // An analysis without its time word: what was gathered is written.
      {annotated("d2d4! d7d5", "+0.32 (9/12): e2e4 e7e5"), "ce 32; pm e4; pv e4 e5 ; sm d4; "},
      // A comment on a later move is not the first move's analysis.
      {[] {
         // Here the comment sits on the second move, so the first move has no analysis, and pm and
         // pv come from the game.
         fixture_game g = annotated("d2d4 d7d5!", "+0.32 (9/12): e7e5 (00:01:23)");
         return g;
       }(),
       "pm d4; pv d4 d5 ; "},
      // Black to move at move 40.
      {annotated("e8d7!", "-0.50 (5/7): e8e7 e2e4 (00:00:02)", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40"),
       "acs 2; ce -50; fmvn 40; pm Ke7; pv Ke7 e4 ; sm Kd7; "},
      // Promotions: a figurine byte, a letter, none (a queen), a king (refused).
      {annotated("e1f1!", "+9.00 (1/1): e7e8\xB3 a2b3 (00:00:01)", promotion),
       "acs 1; ce 900; pm e8=N; pv e8=N Kb3 ; sm Kf1; "},
      {annotated("e1f1!", "+9.00 (1/1): e7e8R (00:00:01)", promotion),
       "acs 1; ce 900; pm e8=R; pv e8=R ; sm Kf1; "},
      {annotated("e1f1!", "+9.00 (1/1): e7e8 a2b3 (00:00:01)", promotion),
       "acs 1; ce 900; pm e8=Q; pv e8=Q Kb3 ; sm Kf1; "},
      {annotated("e1f1!", "+9.00 (1/1): e7e8K (00:00:01)", promotion), "ce 900; sm Kf1; "},
      {annotated("e1f1!", "+9.00 (1/1): e7e8q (00:00:01)", promotion), "ce 900; sm Kf1; "},
  };
  std::vector<fixture_game> games;
  for (const auto& c : cases) games.push_back(c.game);
  make("games", games);
  const std::vector<std::string> lines = lines_of(exported("games"));
  // Asserted first, so indexing cases by line is in bounds.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The four position fields end at the fourth space.
    std::string::size_type at = 0;
    // Each of the four fields is followed by one space and contains none itself, so the fourth
    // space ends them.
    for (int k = 0; k < 4; ++k) at = line.find(' ', at) + 1;
    EXPECT_EQ(line.substr(at), cases[i].ops) << "game " << i + 1 << ": " << line;
  }
}

TEST_F(Export, IgnoreFritzTakesTheGamesMoves) {
  make("games", {annotated("d2d4! d7d5", "+0.32 (9/12): e2e4 e7e5 g1f3 (00:01:23)")});
  // -I disregards the analysis comment: no ce, sm or acs, and pm and pv come from d4 d5.
  EXPECT_EQ(exported("games", {"-I"}), std::string(initial) + "pm d4; pv d4 d5 ; \n");
}

TEST_F(Export, IllegalAnalysisMoveStillWritesTheLine) {
  // The illegal move stops the variation: pm and pv keep the moves read before it, and acs is
  // missing because the time word is never reached.
  make("games", {
                    annotated("d2d4! d7d5", "+0.32 (9/12): e2e4 e7e5 e1e3 (00:01:23)"),
                    // e8f7 would leave the king in check from the queen on h5.
                    annotated("d2d4!", "-3.10 (4/8): e2e4 f7f6 d1h5 e8f7 (00:00:09)"),
                });
  const std::string expected_out =
      "game 1: illegal move \"e1e3\" in Fritz comment\n"
      "game 2: illegal move \"e8f7\" in Fritz comment\n";
  // The third argument is the expected standard output; each refusal logs one line naming the game
  // and the coordinate word.
  EXPECT_EQ(lines_of(exported("games", {}, expected_out)),
            (std::vector<std::string>{
                std::string(initial) + "ce 32; pm e4; pv e4 e5 ; sm d4; ",
                std::string(initial) + "ce -310; pm e4; pv e4 f6 Qh5+ ; sm d4; ",
            }));
}

TEST_F(Export, VariationsNeverReachPmOrPv) {
  make("games", {game("e2e4 ( d2d4 d7d5 ) e7e5 ( c7c5 g1f3 ) g1f3")});
  // Moves inside parentheses are skipped; pv follows only the main line.
  EXPECT_EQ(exported("games"), std::string(initial) + "pm e4; pv e4 e5 Nf3 ; \n");
}

TEST_F(Export, LongMainLineIsCutAtAWholeMove) {
  std::string moves;
  // 160 plies are played, but the expected pv below holds only the first 127.
  for (int i = 0; i < 40; ++i) moves += "g1f3 g8f6 f3g1 f6g8 ";
  make("games", {game(moves)});
  const std::string line = exported("games");
  std::string expected_pv;
  // The knight moves repeat every four plies: Nf3 Nf6 Ng1 Ng8.
  for (int i = 0; i < 127; ++i)
    expected_pv += std::string(i % 4 == 0   ? "Nf3"
                               : i % 4 == 1 ? "Nf6"
                               : i % 4 == 2 ? "Ng1"
                                            : "Ng8") +
                   " ";
  EXPECT_EQ(line, std::string(initial) + "pm Nf3; pv " + expected_pv + "; \n");
}

TEST_F(Export, RangesLastGameAndAppend) {
  std::vector<fixture_game> ten;
  for (int n = 1; n <= 10; ++n) ten.push_back(with_id(n));
  make("games", ten);
  // Collects each line's id operation, joined by "|".
  auto ids = [&](const std::vector<std::string>& options) {
    std::string out;
    for (const std::string& line : lines_of(exported("games", options)))
      out += line.substr(line.find("id ")) + "|";
    return out;
  };
  // "-r20-30" shows the range written in one argument. A range starting past the ten games yields
  // only game 10, and "9-" runs to the last game.
  EXPECT_EQ(ids({"-r", "3-4"}), "id \"g3\"; |id \"g4\"; |");
  EXPECT_EQ(ids({"-r20-30"}), "id \"g10\"; |");
  EXPECT_EQ(ids({"-l"}), "id \"g10\"; |");
  EXPECT_EQ(ids({"-r", "9-"}), "id \"g9\"; |id \"g10\"; |");
  // -a adds to what the file holds.
  EXPECT_EQ(ids({"-a", "-r", "1"}), "id \"g9\"; |id \"g10\"; |id \"g1\"; |");

  // A range starting at 0 is rejected with status 1, before the output file is created.
  const run_result r = rkpos({"-e", "-r", "0-5", "new.epd", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "invalid range\n");
  EXPECT_FALSE(file_exists(dir.file("new.epd")));
}

TEST_F(Export, EmptyDatabaseWritesNothing) {
  make("empty", {});
  EXPECT_EQ(exported("empty"), "");
  // An empty database gives an empty file, with -l as well.
  EXPECT_EQ(exported("empty", {"-l"}), "");
}

TEST_F(Export, UnreadableGameIsSkipped) {
  make("games", {with_id(1), with_id(2), with_id(3)});
  // Break game 2's header checksum: its first byte lies right after game 1.
  std::string cbf = read_file(dir.file("games.cbf"));
  const std::string one = read_file(dir.file("games.cbi"));
  // A big-endian 32-bit value from bytes 8 to 11 of games.cbi, less 3, used as game 2's start in
  // games.cbf.
  const uint32_t second = (static_cast<uint8_t>(one[8]) << 24 | static_cast<uint8_t>(one[9]) << 16 |
                           static_cast<uint8_t>(one[10]) << 8 | static_cast<uint8_t>(one[11])) -
                          3;
  cbf[second + 13] ^= 0x01;  // the checksum byte
  ASSERT_TRUE(write_file(dir.file("games.cbf"), cbf));
  // The damaged game is reported and skipped; games 1 and 3 are still written.
  const std::string text = exported("games", {}, "game 2: checksum error\n");
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{std::string(initial) + "id \"g1\"; ",
                                                      std::string(initial) + "id \"g3\"; "}));
}

TEST_F(Export, CommandLineErrors) {
  make("games", {game("e2e4")});
  struct {
    std::vector<std::string> args;
    std::string out_start;
  } cases[] = {
      {{"out.epd", "games"}, "you must specify \"-e\" to export or \"-i\" to import\n"},
      {{"-e", "-i", "out.epd", "games"}, "specify either \"-e\" or \"-i\"\n"},
      {{"-ee", "out.epd", "games"}, "specify either \"-e\" or \"-i\"\n"},
      {{"-e", "out.epd"}, "usage: rkpos -i|-e [options] epd-file database\n"},
      {{"-e", "out.epd", "games", "more"}, "usage: rkpos -i|-e [options] epd-file database\n"},
      {{"-x", "-e", "out.epd", "games"}, "usage: rkpos -i|-e [options] epd-file database\n"},
      {{"-e", "-r"}, "usage: rkpos -i|-e [options] epd-file database\n"},
      {{"-e", "-r", "9-5", "out.epd", "games"}, "invalid range\n"},
      {{"-e", "-q", "out.epd", "nosuch"}, "error opening database nosuch\n"},
      {{"-e", "-q", "nodir/out.epd", "games"}, "error opening \"nodir/out.epd\"\n"},
  };
  // Each case must exit with status 1 and print output that begins with the given message. "-ee"
  // counts as giving -e twice.
  for (const auto& c : cases) {
    const run_result r = rkpos(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start) << c.args[0] << ": " << r.out;
  }
  // The whole usage text.
  EXPECT_EQ(rkpos({"-e"}).out,
            "usage: rkpos -i|-e [options] epd-file database\n"
            "general options:\n"
            "  -e\t\texport (ChessBase -> EPD)\n"
            "  -i\t\timport (EPD -> ChessBase)\n"
            "  -q\t\tquiet\n"
            "\nexport-only options:\n"
            "  -a\t\topen epd-file in \"append\" mode\n"
            "  -l\t\tonly convert last game in database\n"
            "  -I\t\tIgnore Fritz analysis annotations\n"
            "  -r x-y\tspecify the first and last game to convert\n"
            "  -u\t\twrite the id in UTF-8\n");
  // None of the failing cases creates out.epd, although several of them name it.
  EXPECT_FALSE(file_exists(dir.file("out.epd")));
}

TEST_F(Export, ShortMemoryForTheGameRecordFails) {
  make("games", {game("e2e4")});
  log_sink sink;
  game_db* db = db_open(sink, dir.file("games").c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  std::FILE* out = std::tmpfile();
  testing::internal::CaptureStdout();
  xalloc_fail_after(0, 1);
  const pos_options options;
  // The failure shows as -1 and "memory exhausted" on standard output, and ftell stays 0, so
  // nothing reached the file.
  EXPECT_EQ(epd_export(sink, &options, db, out, 1, 1), -1);
  xalloc_fail_after(0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);
  db_close(db);
}

TEST_F(Export, FullDiskIsAFailure) {
  // On systems that have /dev/full, writes to it fail for lack of space; elsewhere the test is
  // skipped.
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  make("games", {game("e2e4")});
  const run_result r = rkpos({"-e", "-q", "/dev/full", "games"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error writing \"/dev/full\"\n");
}
