// rkfind as a user runs it: the built program on fixture databases, its
// selections, its refusals, its copies (checked with rkverify and rktext), and
// its duplicate removal against rkverify -d on generated corpora.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "rkfind/material.h"
#include "testsupport/db/damage.h"
#include "testsupport/db/dup_corpus.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

using numbers = std::vector<uint32_t>;

// The game numbers at the start of the listing lines; other lines are ignored.
numbers listed(const std::string& out) {
  numbers n;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(line.c_str(), &end, 10);
    if (end != line.c_str() && *end == ' ' && line.size() > 60)
      n.push_back(static_cast<uint32_t>(v));
  }
  return n;
}

class FindTest : public testing::Test {
 protected:
  temp_dir dir;
  run_result find(const std::vector<std::string>& args) {
    return run_program(program_path("rkfind"), args, dir.path);
  }
  run_result run(const std::string& program, const std::vector<std::string>& args) {
    return run_program(program_path(program), args, dir.path);
  }
  void make(const std::string& name, const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }
  numbers selected(std::vector<std::string> args, const std::string& db = "games") {
    args.insert(args.begin(), "-q");
    args.push_back(db);
    const run_result r = find(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return listed(r.out);
  }
};

fixture_game game(std::string players, std::string source, int year, int result, std::string eco,
                  int white_elo, int black_elo, std::string moves) {
  fixture_game g;
  g.players = std::move(players);
  g.source = std::move(source);
  g.year = year;
  g.result = result;
  g.eco = std::move(eco);
  g.white_elo = white_elo;
  g.black_elo = black_elo;
  g.moves = std::move(moves);
  return g;
}

// Five games that tell every header criterion apart; texts in the stored
// character set ("\x81" is u with diaeresis).
std::vector<fixture_game> header_games() {
  return {
      game("M\x81ller,Hans-Berg,Karl", "Open Bern (1)", 1990, 2, "B22", 2400, 2300, "e2e4 c7c5"),
      game("Anand,V-MULLER,P", "Wch Madras", 2000, 0, "C42", 2700, 0,
           "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6"),
      game("Smith,J-Jones,K", "Club", 0, 1, "", 0, 0, "d2d4"),
      game("Jones,K-Smith,J", "Club Bern", 1995, 4, "E99", 2500, 2500, "c2c4"),  // result "+-"
      game("Kieseritzky,L-Anderssen,A", "London", 1851, 2, "A00", 0, 0, "g1f3"),
  };
}

TEST_F(FindTest, EachCriterionAgainstATableOfGames) {
  make("games", header_games());
  const struct {
    std::vector<std::string> args;
    numbers games;
  } cases[] = {
      {{}, {1, 2, 3, 4, 5}},
      {{"-p", "muller"}, {1, 2}},
      {{"-p", "M\xC3\x9CLLER"}, {1, 2}},  // typed in UTF-8
      {{"-p", "m\xFCller"}, {1, 2}},      // typed in Latin-1
      {{"-w", "muller"}, {1}},
      {{"-b", "muller"}, {2}},
      {{"-w", "JONES"}, {4}},
      {{"-b", "jones"}, {3}},
      {{"-p", "h,j"}, {3, 4}},  // across the comma, not across the divider
      {{"-p", "j-j"}, {}},
      {{"-p", "kieseritzky"}, {5}},  // longer than the listing's players column
      {{"-p", "zz"}, {}},
      {{"-s", "bern"}, {1, 4}},
      {{"-y", "1990-1999"}, {1, 4}},
      {{"-y", "1851"}, {5}},
      {{"-y", "1996-"}, {2}},
      {{"-y", "-1900"}, {5}},  // game 3 has no year
      {{"-e", "B20-B99"}, {1}},
      {{"-e", "C42"}, {2}},
      {{"-e", "a00-e99"}, {1, 2, 4, 5}},  // game 3 has no ECO code
      {{"-e", "E99"}, {4}},
      {{"-R", "1-0"}, {1, 5}},
      {{"-R", "0-1"}, {2}},
      {{"-R", "1/2"}, {3}},
      {{"-R", "1/2-1/2"}, {3}},
      {{"-R", "+-"}, {4}},
      {{"-R", "*"}, {4}},  // an evaluation in the result's place: exported as "*"
      {{"-E", "2300-2400"}, {1}},
      {{"-E", "2400-"}, {4}},  // game 2: Black has no rating
      {{"-E", "2300-"}, {1, 4}},
      {{"-m", "2-3"}, {2}},
      {{"-m", "1"}, {1, 3, 4, 5}},
      {{"-p", "muller", "-y", "1995-"}, {2}},
      {{"-s", "bern", "-R", "1-0"}, {1}},
      {{"-x", "-p", "muller"}, {3, 4, 5}},
      {{"-r", "2-4", "-p", "j"}, {3, 4}},
      {{"-r", "2-4", "-x", "-p", "j"}, {2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selected(c.args), c.games) << testing::PrintToString(c.args);
  }
}

// Positions reached by transposition and inside variations; castling rights
// and the en-passant square take part, move counters do not.
TEST_F(FindTest, PositionsByTranspositionAndInVariations) {
  auto moves = [](std::string m) {
    fixture_game g;
    g.moves = std::move(m);
    return g;
  };
  fixture_game set_up = moves("e1g1");
  set_up.fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  make("games", {
                    moves("e2e4 e7e5 g1f3 b8c6"),                      // 1
                    moves("g1f3 b8c6 e2e4 e7e5"),                      // 2: transposed
                    moves("d2d4 ( e2e4 e7e5 g1f3 b8c6 ) d7d5"),        // 3: in a variation
                    moves("e2e4 e7e5 e1e2 b8c6 e2e1 g8f6 g1f3 f6g8"),  // 4: White's rights gone
                    moves("d2d3 d7d5 g1f3 d5d4 e2e4"),                 // 5: e.p. capture possible
                    set_up,                                            // 6: starts there
                    // 7: f7-f5, then castling, beside a pawn that could have
                    // taken en passant had the castling not come between
                    moves("f2f4 g7g5 e2e3 g5g4 f1e2 h7h6 g1h3 f7f5 e1g1"),
                });
  const std::string after_nc6 = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w ";
  const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq ";
  const std::string after_d4_e4 = "rnbqkbnr/ppp1pppp/8/8/3pP3/3P1N2/PPP2PPP/RNBQKB1R b KQkq ";
  const struct {
    std::string fen;
    numbers main_line;
    numbers with_variations;
  } cases[] = {
      {after_nc6 + "KQkq - 2 3", {1, 2}, {1, 2, 3}},
      {after_nc6 + "KQkq - 0 1", {1, 2}, {1, 2, 3}},  // counters ignored
      {after_nc6 + "kq -", {4}, {4}},
      {after_e4 + "e3 0 1", {1, 4}, {1, 3, 4}},  // no capture there: e3 or "-" alike
      {after_e4 + "-", {1, 4}, {1, 3, 4}},
      {after_d4_e4 + "e3 0 3", {5}, {5}},
      {after_d4_e4 + "- 0 3", {}, {}},  // the game's e.p. capture is possible
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {1, 2, 3, 4, 5, 7},
       {1, 2, 3, 4, 5, 7}},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4", {6}, {6}},
      {"rnbqkbnr/ppppp3/7p/5p2/5Pp1/4P2N/PPPPB1PP/RNBQ1RK1 b kq - 1 5", {7}, {7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selected({"-P", c.fen}), c.main_line) << c.fen;
    EXPECT_EQ(selected({"-V", "-P", c.fen}), c.with_variations) << c.fen;
  }
}

// Material (-M): signatures and constraints, reached after captures and
// promotions, in set-up games from their start, for a number of positions in
// a row, and inside variations, where a variation goes on with the run of the
// position it starts from and gives none of it back to the main line.
TEST_F(FindTest, MaterialBySignatureConstraintsAndRuns) {
  auto from = [](std::string fen, std::string m) {
    fixture_game g;
    g.fen = std::move(fen);
    g.moves = std::move(m);
    return g;
  };
  // White Ke1 Ra1 Rh1 Pa2, Black Ke8 Rh7 Nh5: KRRPkrn, then 1.Rxh5 Rxh5 gives KRPkr.
  const std::string rooks = "4k3/7r/8/7n/8/8/P7/R3K2R w - - 0 1";
  make("games",
       {
           from(rooks, "h1h5 h7h5 e1e2 e8e7 e2e3 e7e6"),       // 1: KRPkr in 5 positions
           from(rooks, "h1h5 h7h5 e1e2 h5h2 e2e3 h2a2 e3d3"),  // 2: in 4, then the pawn goes
           from(rooks, "h1h5 e8d8 ( h7h5 e1e2 ) a1b1"),        // 3: only in a variation, in 2
           // 4: 4 positions on the main line, 3 more in a variation on the capture
           from(rooks, "h1h5 h7h5 e1e2 h5h2 e2e3 h2a2 ( e8d8 e3d3 d8c8 ) e3d3"),
           // 5: a variation's run (from the position after 1...Rxh5) ends with it
           from(rooks, "h1h5 h7h5 e1e2 ( e1d1 e8d8 ) h5h2 e2e3 h2a2"),
           // 6: 1.d4 e5 2.dxe5 d6 3.exd6 Qxd6 4.Qxd6 Bxd6
           from("", "d2d4 e7e5 d4e5 d7d6 e5d6 d8d6 d1d6 f8d6"),
           from("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8 e8d8"),  // 7: KQk, then Kk
           // 8: KPkr, and KRkr after an underpromotion; KQkr only in a variation
           from("8/8/1KP5/3r4/8/8/8/k7 w - - 0 1",
                "c6c7 d5d6 b6b5 d6d5 b5b4 d5d4 b4b3 d4d3 b3c2 d3d4 c7c8r ( c7c8q d4c4 ) d4a4 "
                "c2b3"),
           from("", "e2e4 a7a6 e4e5 d7d5 e5d6 c7d6"),  // 9: a pawn taken en passant
       });
  const struct {
    std::string query;
    numbers main_line;
    numbers with_variations;
  } cases[] = {
      {"KRRPkrn", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},  // the start position counts
      {"KRRPkr", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},   // after the first capture
      {"KRPkr", {1, 2, 4, 5}, {1, 2, 3, 4, 5}},       // after the second
      {"krPRK", {1, 2, 4, 5}, {1, 2, 3, 4, 5}},
      {"KRP, kr", {1, 2, 4, 5}, {1, 2, 3, 4, 5}},
      {"RPr", {1, 2, 4, 5}, {1, 2, 3, 4, 5}},  // the kings left out
      {"KRPkr/2", {1, 2, 4, 5}, {1, 2, 3, 4, 5}},
      {"KRPkr/3", {1, 2, 4, 5}, {1, 2, 4, 5}},
      {"KRPkr/4", {1, 2, 4, 5}, {1, 2, 4, 5}},
      {"KRPkr/5", {1}, {1, 4}},
      {"KRPkr/7", {}, {4}},
      {"KRPkr/8", {}, {}},
      {"KRkr", {2, 4, 5, 8}, {2, 4, 5, 8}},
      {"KRkr/2", {2, 4, 8}, {2, 4, 8}},  // 5 ends with 3...Rxa2
      {"KRkr/3", {8}, {8}},              // 6.c8=R Ra4 7.Kb3
      {"KRkr/4", {}, {}},
      {"KPkr", {8}, {8}},
      {"KPkr/11", {8}, {8}},
      {"KPkr/12", {}, {}},
      {"KQkr", {}, {8}},
      {"KQk", {7}, {7}},
      {"KQk/2", {7}, {7}},
      {"KQk/3", {}, {}},
      {"Kk", {7}, {7}},
      {"Kk/2", {}, {}},
      {"Q=0 q=0 R=2 r=2", {6}, {6}},
      {"Q=0,q=0,R=2,r=2/2", {}, {}},   // 4...Bxd6 is the last move
      {"Q=1 q=0 N=2", {6}, {6}},       // after 4.Qxd6 alone
      {"Q=1 q=0", {6, 7}, {6, 7, 8}},  // 8: 6.c8=Q in a variation
      {"p=6-7 R=2", {6, 9}, {6, 9}},
      {"P>=8 p=-7 q=1", {6, 9}, {6, 9}},  // 6: after 2.dxe5 to 3.exd6 Qxd6
      {"P>=8 p=-7 q=1/3", {6}, {6}},
      {"P>=8 p=-7 q=1/4", {}, {}},
      {"P>7 p<8 q>0", {6, 9}, {6, 9}},
      {"P=8 p=7", {6, 9}, {6, 9}},  // 9: after 3.exd6 e.p. alone
      {"P=7 p=7", {9}, {9}},
      {"P=1 p=0 r=1-", {1, 2, 3, 4, 5, 8}, {1, 2, 3, 4, 5, 8}},
      {"P=0 r>=1", {2, 4, 5, 8}, {2, 4, 5, 8}},
      {"P=0 R=0 r>=1", {}, {8}},
      {"N=0 n=0 B=0 b=0 Q=0 q=0 R>=1 r>=1 P=0 p=0", {2, 4, 5, 8}, {2, 4, 5, 8}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selected({"-M", c.query}), c.main_line) << c.query;
    EXPECT_EQ(selected({"-V", "-M", c.query}), c.with_variations) << c.query;
  }
  // With the other criteria (all must hold), -x, -n and -o.
  EXPECT_EQ(selected({"-x", "-M", "KRPkr"}), (numbers{3, 6, 7, 8, 9}));
  EXPECT_EQ(selected({"-x", "-V", "-M", "KRPkr/5"}), (numbers{2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(selected({"-r", "2-7", "-M", "KRPkr"}), (numbers{2, 4, 5}));
  EXPECT_EQ(selected({"-m", "4-", "-M", "KRPkr"}), (numbers{2, 4}));
  EXPECT_EQ(selected({"-M", "KRkr", "-P", "8/8/8/8/8/8/8/R3K2k w - -"}), (numbers{}));
  EXPECT_EQ(selected({"-M", "Q=1 q=0", "-P", "4k3/8/8/8/8/8/8/3QK3 w - -"}), (numbers{7}));
  EXPECT_EQ(selected({"-V", "-M", "KQkr", "-P", "2Q5/8/8/8/2r5/8/2K5/k7 w - -"}), (numbers{8}));
  run_result r = find({"-q", "-n", "-M", "KRPkr/4", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "4\n");
  r = find({"-q", "-V", "-M", "KRPkr/5", "-o", "long", "games"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(selected({}, "long"), (numbers{1, 2}));
  EXPECT_EQ(selected({"-V", "-M", "KRPkr/7"}, "long"), (numbers{2}));
}

// Damaged move data is reported by -M as by -P: the game is not selected,
// not even by -x, and the run ends with status 2.
TEST_F(FindTest, MaterialSearchReportsDamagedMoves) {
  fixture_game damaged;
  damaged.moves = "e2e4 #100 e7e5";
  fixture_game sound;
  sound.moves = "e2e4 d7d5 e4d5";
  make("games", {damaged, sound});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-q", "-M", "p=7", "games"},
                                               {"-q", "-V", "-M", "p=7", "games"},
                                               {"-q", "-x", "-M", "Kk", "games"}}) {
    const run_result r = find(args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("game 1 (h=2, v=0): move number (99) out of range\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(listed(r.out), (numbers{2})) << testing::PrintToString(args);
  }
}

// For every game of the database (index 0 unused): 1 when plies positions
// in a row of its main line have the material of query, 2 when only a line of
// a variation has, else 0; -1 when it cannot be read or walked. Found the
// long way: the board of every position counted, every line's history of
// matches kept whole, nothing left early.
std::vector<int> material_oracle(const std::string& name, const material_query& query) {
  std::vector<int> found;
  log_sink sink;
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  if (db == nullptr) return found;
  found.assign(db->count + 1, -1);
  game_rec* g = game_new(sink);
  walker w(sink);
  auto run_of = [](const std::vector<bool>& history) {
    int run = 0;
    for (auto it = history.rbegin(); it != history.rend() && *it; ++it) ++run;
    return run;
  };
  for (uint32_t n = 1; n <= db->count; ++n) {
    game_clear(g);
    g->number = n;
    if (game_read(db, g) != 0) continue;
    std::vector<std::vector<bool>> lines = {
        {material_matches(query, material_count(g->start_board))}};
    int result = run_of(lines[0]) >= query.plies ? 1 : 0;
    const int walked = w.walk(g, [&](walker& wk, int ply) {
      if (ply == -1) {
        // The variation replaces the last move of the line it leaves.
        std::vector<bool> from = lines.back();
        if (from.size() > 1) from.pop_back();
        lines.push_back(from);
      } else if (ply == -2) {
        lines.pop_back();
      } else {
        lines.back().push_back(material_matches(query, material_count(wk.pos().squares)));
        if (run_of(lines.back()) >= query.plies) result = wk.depth() == 0 ? 1 : std::max(result, 2);
      }
      return 0;
    });
    if (walked == 0) found[n] = result;
  }
  game_free(g);
  db_close(db);
  return found;
}

// -M and -V -M against the long way on random legal games.
TEST_F(FindTest, MaterialAgreesWithCountingEveryPosition) {
  ASSERT_EQ(write_dup_corpus(dir.file("legal"), {1500, 5, true, 3, 0, false, false}), "");
  const char* queries[] = {
      "Q=0 q=0",
      "Q=0 q=0/6",
      "Q=0 q=1-/3",
      "R=2 r=2 Q=0 q=0/2",
      "P<=5 p<=5",
      "P<=5 p>=6/4",
      "N=0 n=0 B>=1",
      "B=2 b=0",
      "P=8 p=7/2",
      "P=2-4 p=-3",
      "Q>=2",
      "R=0 r=0 Q=0 q=0 P>=1 p>=1",
      "KQRRBNPPPPPPkqrrbnnpppppp",
      "KRRBBNNPPPPPPPPkrrbbnnpppppppp/3",
  };
  int partial = 0;
  for (const char* text : queries) {
    material_query query;
    ASSERT_EQ(material_parse(text, &query), 0) << text;
    const std::vector<int> found = material_oracle(dir.file("legal"), query);
    ASSERT_EQ(found.size(), 1501u);
    numbers main_line, with_variations;
    for (uint32_t n = 1; n < found.size(); ++n) {
      ASSERT_GE(found[n], 0) << n;
      if (found[n] == 1) main_line.push_back(n);
      if (found[n] >= 1) with_variations.push_back(n);
    }
    EXPECT_EQ(selected({"-M", text}, "legal"), main_line) << text;
    EXPECT_EQ(selected({"-V", "-M", text}, "legal"), with_variations) << text;
    if (!main_line.empty() && main_line.size() < 1500) ++partial;
  }
  EXPECT_GE(partial, 10);  // the materials tell the games apart
}

// Bad input: one line naming what is wrong, status 1, nothing written.
TEST_F(FindTest, BadInputIsOneLineStatusOneAndNothingWritten) {
  make("games", header_games());
  const std::string src_cbf = read_file(dir.file("games.cbf"));
  const std::string src_cbi = read_file(dir.file("games.cbi"));
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-e", "Z00"}, "invalid ECO range \"Z00\" (codes A00 to E99)"},
      {{"-e", "F10"}, "invalid ECO range \"F10\" (codes A00 to E99)"},
      {{"-e", "B20-A10"}, "invalid ECO range \"B20-A10\" (codes A00 to E99)"},
      {{"-e", "B2"}, "invalid ECO range \"B2\" (codes A00 to E99)"},
      {{"-y", "1990-1980"}, "invalid year range \"1990-1980\""},
      {{"-y", "abc"}, "invalid year range \"abc\""},
      {{"-E", "-"}, "invalid rating range \"-\""},
      {{"-m", "1-2-3"}, "invalid move range \"1-2-3\""},
      {{"-R", "2-0"}, "invalid result \"2-0\""},
      {{"-p", ""}, "invalid text for -p: \"\""},
      {{"-P", "8/8/8/8/8/8/8/8 w - -"}, "invalid FEN \"8/8/8/8/8/8/8/8 w - -\": no white king"},
      {{"-P", "4k3/8/8/8/8/8/8/4R1K1 w - -"},
       "invalid FEN \"4k3/8/8/8/8/8/8/4R1K1 w - -\": the side not to move is in check"},
      {{"-r", "5-2"}, "invalid range"},
      {{"-M", ""}, "invalid material \"\""},
      {{"-M", "KRPkx"}, "invalid material \"KRPkx\""},
      {{"-M", "KKRk"}, "invalid material \"KKRk\""},
      {{"-M", "Q=0 Q=1"}, "invalid material \"Q=0 Q=1\""},
      {{"-M", "R=2-1"}, "invalid material \"R=2-1\""},
      {{"-M", "P>=17"}, "invalid material \"P>=17\""},
      {{"-M", "p<0"}, "invalid material \"p<0\""},
      {{"-M", "Q=0 kr"}, "invalid material \"Q=0 kr\""},
      {{"-M", "KRPkr/0"}, "invalid material \"KRPkr/0\""},
      {{"-M", "KRPkr/"}, "invalid material \"KRPkr/\""},
      {{"-V"}, "-V needs -P or -M"},
      {{"-n"}, "-n and -o cannot be combined"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* a : {"-o", "out", "games"}) args.push_back(a);
    const run_result r = find(args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.line + "\n") << testing::PrintToString(c.args);
    EXPECT_FALSE(file_exists(dir.file("out.cbf")));
    EXPECT_FALSE(file_exists(dir.file("out.cbi")));
  }
  EXPECT_EQ(read_file(dir.file("games.cbf")), src_cbf);
  EXPECT_EQ(read_file(dir.file("games.cbi")), src_cbi);
}

TEST_F(FindTest, CountAndSummary) {
  make("games", header_games());
  run_result r = find({"-q", "-n", "-p", "muller", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2\n");
  r = find({"-n", "-x", "-p", "muller", "games"});
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "3\n");
  r = find({"-s", "bern", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("RKFIND V", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n1     "), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("\n2 of 5 games selected\n")) << r.out;
  r = find({"-q", "-r", "4-9", "-n", "games"});
  EXPECT_EQ(r.out, "2\n");
}

// Every game is selected exactly once by a criterion or by its -x complement.
TEST_F(FindTest, ComplementSplitsTheGames) {
  std::vector<fixture_game> games = header_games();
  games.push_back(games[0]);  // a duplicate of game 1
  make("games", games);
  const std::vector<std::vector<std::string>> criteria = {
      {"-p", "muller"},
      {"-e", "B00-C99"},
      {"-y", "1900-"},
      {"-D"},
      {"-P", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
      {"-M", "p=7"},
  };
  for (const auto& c : criteria) {
    numbers in = selected(c);
    std::vector<std::string> x = c;
    x.insert(x.begin(), "-x");
    numbers out = selected(x);
    numbers all = in;
    all.insert(all.end(), out.begin(), out.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (numbers{1, 2, 3, 4, 5, 6})) << testing::PrintToString(c);
    EXPECT_FALSE(in.empty()) << testing::PrintToString(c);
    EXPECT_FALSE(out.empty()) << testing::PrintToString(c);
  }
}

// A game that cannot be read is reported and not selected, with or without
// -x; the run goes on and ends with status 2.
TEST_F(FindTest, UnreadableGameIsReportedAndNeverSelected) {
  make("games", header_games());
  ASSERT_TRUE(damage_header(dir.file("games"), 2, 13, 0xFF, false));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "games"}, {"-q", "-x", "-p", "zz", "games"}}) {
    const run_result r = find(args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("game 2: checksum error\n"), std::string::npos) << r.out;
    EXPECT_EQ(listed(r.out), (numbers{1, 3, 4, 5}));
  }
}

// -o copies the games exactly: the copy passes rkverify, and its export is
// the export of the same games from the source.
TEST_F(FindTest, CopiesAreExactAndAppend) {
  ASSERT_TRUE(write_file(dir.file("games.pgn"), read_file(RK_SAMPLE_PGN)));
  ASSERT_EQ(run("rktext", {"-i", "-q", "games.pgn", "games"}).status, 0);
  const numbers picked = selected({"-y", "1890-1960"});
  ASSERT_GE(picked.size(), 5u);

  run_result r = find({"-y", "1890-1960", "-o", "copy", "games"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("creating database copy\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(std::to_string(picked.size()) + " of 16 games selected\n"),
            std::string::npos)
      << r.out;
  r = run("rkverify", {"-q", "copy"});
  EXPECT_EQ(r.status, 0) << r.out;

  std::string expected;
  for (uint32_t n : picked) {
    ASSERT_EQ(run("rktext", {"-e", "-q", "-r", std::to_string(n), "one.pgn", "games"}).status, 0);
    expected += read_file(dir.file("one.pgn"));
    std::remove(dir.file("one.pgn").c_str());
  }
  ASSERT_EQ(run("rktext", {"-e", "-q", "copy.pgn", "copy"}).status, 0);
  EXPECT_EQ(read_file(dir.file("copy.pgn")), expected);

  // A second run appends to the existing database.
  r = find({"-q", "-R", "1/2", "-o", "copy", "games"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  r = run("rkcatalog", {"-q", "copy"});
  EXPECT_EQ(listed(r.out).size(), picked.size() + selected({"-R", "1/2"}).size());
}

// The output is refused when it is the source, however it is named, before
// anything is written.
TEST_F(FindTest, OutputThatIsTheSourceIsRefused) {
  make("games", header_games());
  const std::string cbf = read_file(dir.file("games.cbf"));
  const std::string cbi = read_file(dir.file("games.cbi"));
  ASSERT_EQ(symlink("games.cbf", dir.file("other.cbf").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("games.cbi").c_str(), dir.file("second.cbi").c_str()), 0);
  for (const char* out : {"games", "./games.cbf", "other", "second"}) {
    const run_result r = find({"-q", "-o", out, "games"});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.out,
              "refusing to write database " + std::string(out) + ": it is the database searched\n");
  }
  EXPECT_FALSE(file_exists(dir.file("other.cbi")));
  EXPECT_FALSE(file_exists(dir.file("second.cbf")));
  EXPECT_EQ(read_file(dir.file("games.cbf")), cbf);
  EXPECT_EQ(read_file(dir.file("games.cbi")), cbi);
}

// The merits of a game in its pairs, read from the database.
struct merit {
  bool readable = false;
  int move_count = 0;
  int moves_len = 0;
  int comments_len = 0;
};

std::vector<merit> merits(const std::string& name) {
  std::vector<merit> m;
  log_sink sink;
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  if (db == nullptr) return m;
  // The unreadable games are expected; rkfind's and rkverify's runs report them.
  log_silence silence(sink);
  m.resize(db->count + 1);
  game_rec* g = game_new(sink);
  for (uint32_t n = 1; n <= db->count; ++n) {
    game_clear(g);
    g->number = n;
    if (game_read(db, g) != 0) continue;
    m[n] = {true, g->header[hb_move_count], g->moves_len, g->comments_len};
  }
  game_free(g);
  db_close(db);
  return m;
}

// A hyphen in a name is stored as '_': the name is found as it is written,
// with either character, from an imported PGN; the divider still divides.
TEST_F(FindTest, HyphenatedNamesAreFoundAsWritten) {
  ASSERT_TRUE(write_file(dir.file("h.pgn"),
                         "[White \"Vachier-Lagrave, Maxime\"]\n[Black \"Carlsen, Magnus\"]\n"
                         "[Result \"1-0\"]\n\n1. e4 1-0\n\n"
                         "[White \"Ding, Liren\"]\n[Black \"Nepo_Fan\"]\n"
                         "[Result \"0-1\"]\n\n1. d4 0-1\n"));
  ASSERT_EQ(run("rktext", {"-i", "-q", "h.pgn", "names"}).status, 0);
  const struct {
    std::vector<std::string> args;
    numbers games;
  } cases[] = {
      {{"-p", "Vachier-Lagrave"}, {1}}, {{"-p", "vachier_lagrave"}, {1}}, {{"-w", "r-Lag"}, {1}},
      {{"-b", "Vachier-Lagrave"}, {}},  {{"-p", "Nepo-Fan"}, {2}},        {{"-p", "Nepo_Fan"}, {2}},
      {{"-p", "Maxime-Carlsen"}, {}},  // never across the divider
  };
  for (const auto& c : cases) EXPECT_EQ(selected(c.args, "names"), c.games) << c.args[1];
}

// Cyrillic and Greek names are stored transliterated, and a pattern in
// those scripts is transliterated the same way: it finds the name, not the
// games whose texts hold "?". A character no stored text can hold matches
// nothing, with a warning.
TEST_F(FindTest, PatternsAreTransliteratedAsTheImportStoresNames) {
  ASSERT_TRUE(write_file(dir.file("t.pgn"),
                         "[White \"Карякин, Сергей\"]\n[Black \"Carlsen, Magnus\"]\n"
                         "[Result \"1-0\"]\n\n1. e4 1-0\n\n"
                         "[White \"Непомнящий, Ян\"]\n[Black \"王皓\"]\n"
                         "[Result \"0-1\"]\n\n1. d4 0-1\n\n"
                         "[White \"Ελευθέριος\"]\n[Black \"Kramnik, V\"]\n"
                         "[Result \"1-0\"]\n\n1. c4 1-0\n"));
  ASSERT_EQ(run("rktext", {"-i", "-q", "t.pgn", "names"}).status, 0);
  const struct {
    std::vector<std::string> args;
    numbers games;
  } cases[] = {
      {{"-p", "Карякин"}, {1}},
      {{"-p", "karyakin"}, {1}},
      {{"-w", "КАРЯКИН"}, {1}},
      {{"-p", "Ян"}, {2}},
      {{"-p", "ян"}, {2}},
      {{"-p", "Nepomnyashchiy"}, {2}},
      {{"-p", "Ελευθέριος"}, {3}},
      {{"-p", "eleftherios"}, {3}},
      {{"-b", "??"}, {2}},
      {{"-p", "王"}, {}},
      {{"-x", "-p", "王"}, {1, 2, 3}},
      {{"-p", "Kramnik", "-s", "😀"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(selected(c.args, "names"), c.games) << testing::PrintToString(c.args);
  const run_result r = find({"-q", "-n", "-p", "王皓", "names"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out,
      "warning: \"王皓\" holds characters no database text can hold; it matches nothing\n0\n");
}

// A FEN tag with a castling right its king or rook has no square for is
// imported with the right cleared: the position is one -P takes, and finds.
TEST_F(FindTest, ImpossibleCastlingRightsOfAnImportedFenAreCleared) {
  ASSERT_TRUE(write_file(dir.file("c.pgn"),
                         "[White \"A\"]\n[FEN \"4k3/8/8/8/8/8/8/R1K4R w K - 0 1\"]\n\n"
                         "1. Kb1 Kd7 1-0\n"));
  const run_result imported = run("rktext", {"-i", "-q", "c.pgn", "setup"});
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.out,
            "c.pgn(2): warning: impossible castling availability (\"K\") in FEN string; "
            "cleared\n");
  EXPECT_EQ(selected({"-P", "4k3/8/8/8/8/8/8/R1K4R w - -"}, "setup"), numbers{1});
  EXPECT_EQ(selected({"-P", "8/3k4/8/8/8/8/8/RK5R w - -"}, "setup"), numbers{1});
}

// "*" is stored as the evaluation "=" (code 19 as the import stores it; 16
// is "=" proper): -R '*' selects both with every other game the PGN export
// writes as "*", -R = selects by the text the listing shows.
TEST_F(FindTest, UnfinishedGamesAreSelectedByStar) {
  make("results",
       {game("A-B", "", 0, 19, "", 0, 0, "e2e4"), game("C-D", "", 0, 16, "", 0, 0, "d2d4"),
        game("E-F", "", 0, 2, "", 0, 0, "c2c4"), game("G-H", "", 0, 1, "", 0, 0, "g1f3"),
        game("I-J", "", 0, 36, "", 0, 0, "b2b3")});
  EXPECT_EQ(selected({"-R", "*"}, "results"), (numbers{1, 2, 5}));
  EXPECT_EQ(selected({"-R", "="}, "results"), (numbers{1, 2}));
  EXPECT_EQ(selected({"-x", "-R", "*"}, "results"), (numbers{3, 4}));
  // The listing shows the stored text: "=" in the result column.
  const run_result cat = run("rkcatalog", {"-q", "-r", "1", "results"});
  EXPECT_TRUE(cat.out.ends_with("=    1  \n")) << cat.out;
}

// Move data counts moves from the game's own start: a game from the initial
// position and set-up games with the same bytes (the initial placement at move
// 30 gives the same choices) are never a pair, in rkverify -d or in -D, and
// -D leaves out no game for one; ordinary games are still paired.
TEST_F(FindTest, SetUpGamesAreNeverDuplicates) {
  const std::string setup = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 30";
  std::vector<fixture_game> games = {
      game("A-B", "", 0, 1, "", 0, 0, "h2h4 e7e5"),
      game("C-D", "", 0, 1, "", 0, 0, "h2h4 e7e5"),
      game("E-F", "", 0, 1, "", 0, 0, "h2h4 e7e5 a2a3"),
      game("G-H", "", 0, 1, "", 0, 0, "h2h4 e7e5 a2a3"),
      game("I-J", "", 0, 1, "", 0, 0, "h2h4"),
  };
  games[1].fen = setup;
  games[2].fen = setup;
  make("mixed", games);
  const run_result v = run("rkverify", {"-q", "-d", "dups.txt", "mixed"});
  EXPECT_EQ(v.status, 0) << v.out;
  // Only the ordinary games pair: 5 is the start of 1 and of 4, 4 goes on from 1.
  EXPECT_EQ(read_file(dir.file("dups.txt")), "mixed\n1 / 4 m< \n1 / 5 m= \n4 / 5 m> \n");
  EXPECT_EQ(selected({"-D"}, "mixed"), (numbers{2, 3, 4}));
  EXPECT_EQ(selected({"-D", "-x"}, "mixed"), (numbers{1, 5}));
}

// -D against rkverify -d on the generated corpora: of every pair the checker
// reports the poorer game goes (fewer moves, less move data, less comment
// data, else the later one) and every other readable game stays; -x -D
// lists exactly the games that went.
TEST_F(FindTest, DuplicatesOutAgreesWithTheChecker) {
  const struct {
    const char* name;
    dup_corpus_options options;
    const char* range;
  } corpora[] = {
      {"dense", {400, 7, false, 3, 20, false, false}, "1-"},
      {"dense2", {300, 11, false, 2, 0, false, true}, "40-260"},
      {"legal", {2000, 3, true, 3, 0, false, false}, "1-"},
  };
  for (const auto& c : corpora) {
    ASSERT_EQ(write_dup_corpus(dir.file(c.name), c.options), "");
    std::remove(dir.file("dups.txt").c_str());
    run_result v = run("rkverify", {"-q", "-r", c.range, "-d", "dups.txt", c.name});
    ASSERT_NE(v.status, 1) << v.out;
    const std::vector<merit> m = merits(dir.file(c.name));
    std::set<uint32_t> losers;
    std::istringstream in(read_file(dir.file("dups.txt")));
    std::string line;
    std::getline(in, line);  // the database's name
    int pairs = 0;
    while (std::getline(in, line)) {
      unsigned long a = 0, b = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lu / %lu", &a, &b), 2) << line;
      ++pairs;
      const merit& ma = m[a];
      const merit& mb = m[b];
      uint32_t loser = static_cast<uint32_t>(b);
      if (ma.move_count != mb.move_count)
        loser = static_cast<uint32_t>(ma.move_count < mb.move_count ? a : b);
      else if (ma.moves_len != mb.moves_len)
        loser = static_cast<uint32_t>(ma.moves_len < mb.moves_len ? a : b);
      else if (ma.comments_len != mb.comments_len)
        loser = static_cast<uint32_t>(ma.comments_len < mb.comments_len ? a : b);
      losers.insert(loser);
    }
    EXPECT_GT(pairs, 10) << c.name;
    uint32_t first = 0, last = 0;
    ASSERT_EQ(std::sscanf(c.range, "%u-%u", &first, &last) >= 1, true);
    if (last == 0 || last >= m.size()) last = static_cast<uint32_t>(m.size() - 1);
    numbers kept, gone;
    for (uint32_t n = first; n <= last; ++n) {
      if (!m[n].readable) continue;
      (losers.count(n) != 0 ? gone : kept).push_back(n);
    }
    for (const bool invert : {false, true}) {
      std::vector<std::string> args = {"-q", "-r", c.range, "-D"};
      if (invert) args.push_back("-x");
      args.push_back(c.name);
      const run_result r = find(args);
      EXPECT_EQ(r.status, c.options.damaged_per_mille > 0 ? 2 : 0) << c.name;
      EXPECT_EQ(listed(r.out), invert ? gone : kept) << c.name << (invert ? " -x" : "");
    }
  }
}

}  // namespace
