// rktext -e as a user runs it: fixture databases, the built program, the bytes
// of the written file, stdout and the exit status.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rkbase/runtime/byteorder.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// The game of the worked examples: 1.e4 c6 2.d4 d5 3.Nc3! {a good move} dxe4
// (3...g6 4.Nf3) 4.Nxe4 1-0, played in Town (3) in 1994.
fixture_game aldo_berg() {
  fixture_game g;
  g.players = "Aldo,J-Berg,A";
  g.source = "Town (3)";
  g.year = 1994;
  g.result = 2;
  g.eco = "B17";
  g.white_elo = 2345;
  g.moves = "e2e4 c7c6 d2d4 d7d5 b1c3! d5e4 ( g7g6 g1f3 ) c3e4";
  g.comments = {{1, 0, 0, "a good move"}};
  return g;
}

class Export : public testing::Test {
 protected:
  temp_dir dir;

  void make(const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  }

  run_result rktext(const std::vector<std::string>& args) {
    return run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path);
  }

  // Exports with -e -q and the given options into out.txt; returns its bytes.
  std::string exported(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"-e", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("out.txt");
    args.push_back("games");
    const run_result r = rktext(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    return read_file(dir.file("out.txt"));
  }
};

TEST_F(Export, WorkedExamplePgn) {
  make({aldo_berg()});
  EXPECT_EQ(exported(),
            "[Event \"?\"]\n"
            "[Site \"Town\"]\n"
            "[Date \"1994.??.??\"]\n"
            "[Round \"3\"]\n"
            "[White \"Aldo, J.\"]\n"
            "[Black \"Berg, A.\"]\n"
            "[Result \"1-0\"]\n"
            "[ECO \"B17\"]\n"
            "[WhiteElo \"2345\"]\n"
            "\n"
            "1. e4 c6 2. d4 d5 3. Nc3 $1 {a good move} 3... dxe4 (3... g6 4. Nf3) \n"
            "4. Nxe4 1-0\n"
            "\n");
}

TEST_F(Export, WorkedExampleCb) {
  make({aldo_berg()});
  EXPECT_EQ(exported({"-f", "cb"}),
            "Aldo,J (2345) - Berg,A (3)    [B17]\n"
            "Town, 1994\n"
            "1. e4 c6 2. d4 d5 3. Nc3! a good move 3... dxe4 [3... g6 4. Nf3] 4. \n"
            "Nxe4 1-0\n"
            "\n");
}

// The movetexts of a PGN export: the text between each game's blank line after
// its tags and the blank line after its result.
std::vector<std::string> pgn_movetexts(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (int block = 0;; ++block) {
    const std::size_t end = text.find("\n\n", at);
    if (end == std::string::npos) break;
    if (block % 2 == 1) out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The movetexts of a "cb" export: each game's lines after its two header lines.
std::vector<std::string> cb_movetexts(const std::string& text, int header_lines = 2) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find("\n\n", at);
    if (end == std::string::npos) break;
    std::size_t start = at;
    for (int i = 0; i < header_lines; ++i) start = text.find('\n', start) + 1;
    out.push_back(text.substr(start, end - start));
    at = end + 2;
  }
  return out;
}

fixture_game moves_game(const std::string& moves, std::vector<fixture_comment> comments = {}) {
  fixture_game g;
  g.moves = moves;
  g.comments = std::move(comments);
  return g;
}

// A game whose comment on the whole game is the word of n letters x, so that
// its first move starts at a chosen column: "{xxx}" ends at n + 2.
fixture_game padded_game(int n, const std::string& moves) {
  fixture_game g;
  g.moves = moves;
  g.comments = {{0, 0, 0, std::string(static_cast<std::size_t>(n), 'x')}};
  return g;
}

struct wrap_case {
  int pad;
  const char* movetext;
};

TEST_F(Export, MoveNumbersAndMovesWrapBeforeColumn72) {
  const std::string x62(62, 'x'), x63(63, 'x'), x64(64, 'x'), x65(65, 'x'), x66(66, 'x');
  const wrap_case cases[] = {
      // "{x63} 1. e4" reaches column 71: fits; e5 would reach 74.
      {63, "} 1. e4 \ne5 1/2-1/2"},
      // The move e4 would reach 72: the line ends after the move number.
      {64, "} 1. \ne4 e5 1/2-1/2"},
      {65, "} 1. \ne4 e5 1/2-1/2"},
      // The move number would reach 72: it starts the next line, after the blank.
      {66, "} \n1. e4 e5 1/2-1/2"},
  };
  std::vector<fixture_game> games;
  for (const wrap_case& c : cases) games.push_back(padded_game(c.pad, "e2e4 e7e5"));
  make(games);
  const std::vector<std::string> texts = pgn_movetexts(exported());
  ASSERT_EQ(texts.size(), std::size(cases));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string expected =
        "{" + std::string(static_cast<std::size_t>(cases[i].pad), 'x') + cases[i].movetext;
    EXPECT_EQ(texts[i], expected) << "pad " << cases[i].pad;
  }
}

TEST_F(Export, ResultAndCommentWordsWrapBeforeColumn72) {
  // "1. e4 {ab" ends at column 9: a word of 62 letters fits (the line then
  // holds 72 characters with its blank), one of 63 would reach 72.
  const auto words = [](int n) {
    return moves_game("e2e4! e7e5",
                      {{0, 0, 0, "ab " + std::string(static_cast<std::size_t>(n), 'y')}});
  };
  make({padded_game(55, "e2e4"), padded_game(56, "e2e4"), words(62), words(63)});
  const std::vector<std::string> texts = pgn_movetexts(exported());
  ASSERT_EQ(texts.size(), 4u);
  // " 1/2-1/2" is written on the line while the line stays below 72: 63 + 8.
  EXPECT_EQ(texts[0], "{" + std::string(55, 'x') + "} 1. e4 1/2-1/2");
  EXPECT_EQ(texts[1], "{" + std::string(56, 'x') + "} 1. e4\n1/2-1/2");
  EXPECT_EQ(texts[2], "1. e4 {ab " + std::string(62, 'y') + "} \n1... e5 1/2-1/2");
  EXPECT_EQ(texts[3], "1. e4 {ab\n" + std::string(63, 'y') + "} 1... \ne5 1/2-1/2");
}

TEST_F(Export, PrefixSymbolPastColumn72EndsTheLineInCb) {
  fixture_game g = padded_game(64, "e2e4! e7e5");
  // Comment data: the move's entry with prefix symbol 1 ("RR "), then the
  // game comment.
  g.comments.insert(g.comments.begin(), fixture_comment{0, 0, 1, ""});
  make({g});
  // "x64 1. " ends at 68; "e4" fits, "RR e4" takes the line to 73.
  EXPECT_EQ(cb_movetexts(exported({"-f", "cb"})),
            std::vector<std::string>{std::string(64, 'x') + " 1. RR e4\ne5 1/2"});
}

struct symbol_case {
  int move_eval, position_eval, prefix;
  const char* pgn;
  const char* pgn_no_nag;
  const char* cb;
};

TEST_F(Export, SymbolsAsNagsTextsOrNothing) {
  const symbol_case cases[] = {
      {1, 0, 0, "1. e4 $1", "1. e4!", "1. e4!"},
      {2, 0, 0, "1. e4 $2", "1. e4?", "1. e4?"},
      {3, 0, 0, "1. e4 $5", "1. e4!?", "1. e4!?"},
      {4, 0, 0, "1. e4 $6", "1. e4?!", "1. e4?!"},
      {5, 0, 0, "1. e4 $3", "1. e4!!", "1. e4!!"},
      {6, 0, 0, "1. e4 $4", "1. e4??", "1. e4??"},
      {7, 0, 0, "1. e4", "1. e4", "1. e4#"},
      {8, 0, 0, "1. e4", "1. e4", "1. e4(.) "},
      {9, 0, 0, "1. e4 $30", "1. e4", "1. e4<dev.adv.> "},
      {10, 0, 0, "1. e4", "1. e4", "1. e4"},
      {0, 1, 0, "1. e4 $18", "1. e4", "1. e4+- "},
      {0, 2, 0, "1. e4 $16", "1. e4", "1. e4+/- "},
      {0, 3, 0, "1. e4 $14", "1. e4", "1. e4+/= "},
      {0, 4, 0, "1. e4 $10", "1. e4", "1. e4= "},
      {0, 5, 0, "1. e4 $13", "1. e4", "1. e4& "},
      {0, 6, 0, "1. e4 $15", "1. e4", "1. e4=/+ "},
      {0, 7, 0, "1. e4 $17", "1. e4", "1. e4-/+ "},
      {0, 8, 0, "1. e4 $19", "1. e4", "1. e4-+ "},
      {0, 9, 0, "1. e4", "1. e4", "1. e4N"},
      {0, 10, 0, "1. e4 $44", "1. e4", "1. e4=/& "},
      {0, 11, 0, "1. e4 $130", "1. e4", "1. e4<-/-> "},
      {0, 12, 0, "1. e4 $36", "1. e4", "1. e4^ "},
      {0, 13, 0, "1. e4 $40", "1. e4", "1. e4-> "},
      {0, 14, 0, "1. e4 $136", "1. e4", "1. e4(+) "},
      {0, 15, 0, "1. e4 $7", "1. e4", "1. e4[] "},
      {0, 16, 0, "1. e4", "1. e4", "1. e4"},
      {0, 0, 1, "1. e4", "1. e4", "1. RR e4"},
      {0, 0, 2, "1. e4", "1. e4", "1. <= e4"},
      {0, 0, 3, "1. e4", "1. e4", "1. /\\ e4"},
      {0, 0, 4, "1. e4", "1. e4", "1. ~=e4"},
      {0, 0, 5, "1. e4", "1. e4", "1. >= e4"},
      {0, 0, 6, "1. e4", "1. e4", "1. <= e4"},
      {0, 0, 7, "1. e4", "1. e4", "1. <H>e4"},
      {5, 3, 1, "1. e4 $3 $14", "1. e4!!", "1. RR e4!!+/= "},
  };
  std::vector<fixture_game> games;
  for (const symbol_case& c : cases) {
    games.push_back(moves_game(
        "e2e4!", {{static_cast<uint8_t>(c.move_eval), static_cast<uint8_t>(c.position_eval),
                   static_cast<uint8_t>(c.prefix), ""}}));
  }
  make(games);
  const std::vector<std::string> pgn = pgn_movetexts(exported({"-f", "pgn"}));
  const std::vector<std::string> no_nag = pgn_movetexts(exported({"-f", "pgn_no_nag"}));
  const std::vector<std::string> cb = cb_movetexts(exported({"-f", "cb"}));
  ASSERT_EQ(pgn.size(), std::size(cases));
  ASSERT_EQ(no_nag.size(), std::size(cases));
  ASSERT_EQ(cb.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const symbol_case& c = cases[i];
    SCOPED_TRACE(testing::Message()
                 << "codes " << c.move_eval << " " << c.position_eval << " " << c.prefix);
    EXPECT_EQ(pgn[i], std::string(c.pgn) + " 1/2-1/2");
    EXPECT_EQ(no_nag[i], std::string(c.pgn_no_nag) + " 1/2-1/2");
    EXPECT_EQ(cb[i], std::string(c.cb) + " 1/2");
  }
}

TEST_F(Export, BlackMoveNumbers) {
  fixture_game black_starts;
  black_starts.fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  black_starts.moves = "e7e5 g1f3 b8c6";
  make({moves_game("e2e4! e7e5 g1f3 ( g1e2 ) b8c6", {{0, 0, 0, "note"}}),
        moves_game("e2e4! e7e5", {{2, 0, 0, ""}}), black_starts});
  const std::vector<std::string> texts = pgn_movetexts(exported());
  ASSERT_EQ(texts.size(), 3u);
  // After a comment and after a variation Black's move gets its number.
  EXPECT_EQ(texts[0], "1. e4 {note} 1... e5 2. Nf3 (2. Ne2) 2... Nc6 1/2-1/2");
  // A symbol without text is no comment.
  EXPECT_EQ(texts[1], "1. e4 $2 e5 1/2-1/2");
  EXPECT_EQ(texts[2], "1... e5 2. Nf3 Nc6 1/2-1/2");
}

TEST_F(Export, StripVariationsKeepsCommentsOnTheirMoves) {
  // Entries in walk order: e4, d4 (inside the variation), d5 (inside), e5.
  make({moves_game("e2e4! ( d2d4! d7d5! ( g8f6! ) ) e7e5! g1f3", {{0, 0, 0, "main one"},
                                                                  {1, 0, 0, "in variation"},
                                                                  {2, 0, 0, "deeper"},
                                                                  {0, 0, 0, "nested"},
                                                                  {0, 3, 0, "main two"}})});
  EXPECT_EQ(pgn_movetexts(exported({"-S"})),
            std::vector<std::string>{"1. e4 {main one} 1... e5 $14 {main two} 2. Nf3 1/2-1/2"});
  EXPECT_EQ(pgn_movetexts(exported()),
            std::vector<std::string>{"1. e4 {main one} (1. d4 $1 {in variation} 1... d5 $2 "
                                     "{deeper} (1... Nf6 {\nnested})) 1... e5 $14 {main two} "
                                     "2. Nf3 1/2-1/2"});
}

TEST_F(Export, StripCommentsKeepsSymbolsOnTheirMoves) {
  make({moves_game("e2e4! e7e5! g1f3! b8c6",
                   {{1, 0, 0, "first"}, {2, 0, 0, "second"}, {0, 3, 0, ""}, {0, 0, 0, "game"}})});
  EXPECT_EQ(pgn_movetexts(exported({"-s"})),
            std::vector<std::string>{"1. e4 $1 e5 $2 2. Nf3 $14 Nc6 1/2-1/2"});
  EXPECT_EQ(pgn_movetexts(exported()),
            std::vector<std::string>{"{game} 1. e4 $1 {first} 1... e5 $2 {second} 2. Nf3 $14 Nc6 "
                                     "1/2-1/2"});
  EXPECT_EQ(pgn_movetexts(exported({"-s", "-S"})),
            std::vector<std::string>{"1. e4 $1 e5 $2 2. Nf3 $14 Nc6 1/2-1/2"});
}

TEST_F(Export, GameCommentStandsBeforeTheFirstMove) {
  fixture_game no_moves;
  no_moves.comments = {{0, 0, 0, "only a comment"}};
  fixture_game lines;
  // Stored lines (byte 254) are joined; stored symbols are translated.
  lines.moves = "e2e4";
  lines.comments = {{0, 0, 0,
                     "two\xFElines \xB3"
                     "f3"}};
  make({no_moves, lines, moves_game("e2e4! e7e5", {{0, 0, 0, "on e4"}, {0, 0, 0, ""}})});
  EXPECT_EQ(pgn_movetexts(exported()),
            (std::vector<std::string>{"{only a comment} 1/2-1/2", "{two lines Nf3} 1. e4 1/2-1/2",
                                      "1. e4 {on e4} 1... e5 1/2-1/2"}));
  // With variations stripped the game comment stays.
  EXPECT_EQ(pgn_movetexts(exported({"-S"}))[1], "{two lines Nf3} 1. e4 1/2-1/2");
}

TEST_F(Export, DelimitersInsideCommentsBecomeStars) {
  make({moves_game("e2e4! e7e5", {{0, 0, 0, "a {b} c"}})});
  EXPECT_EQ(pgn_movetexts(exported()), std::vector<std::string>{"1. e4 {a *b* c} 1... e5 1/2-1/2"});
  // Other delimiters: the braces stay, the chosen characters become stars.
  EXPECT_EQ(pgn_movetexts(exported({"-c", "'<'", "-C", "62", "-v", "'['", "-V", "93"})),
            std::vector<std::string>{"1. e4 <a {b} c> 1... e5 1/2-1/2"});
}

TEST_F(Export, CharacterSpecifiersAndFormatDefaults) {
  fixture_game g = moves_game("e2e4! ( d2d4 ) e7e5", {{0, 0, 0, "x<y>z"}});
  make({g});
  // A quoted character, a decimal value and one above 255 (low 8 bits).
  EXPECT_EQ(pgn_movetexts(exported({"-c", "'<'", "-C", "318"})),
            std::vector<std::string>{"1. e4 <x*y*z> (1. d4) 1... e5 1/2-1/2"});
  // "cb" with -v 40: variations between "(" and "]"; no comment delimiters.
  EXPECT_EQ(cb_movetexts(exported({"-f", "cb", "-v", "40"})),
            std::vector<std::string>{"1. e4 x<y>z (1. d4] 1... e5 1/2"});
  // An explicit delimiter wins whatever the order of -f and -c.
  EXPECT_EQ(cb_movetexts(exported({"-c", "'<'", "-f", "cb"})),
            std::vector<std::string>{"1. e4 <x*y>z [1. d4] 1... e5 1/2"});
  // A delimiter given as 0 after -f stays 0: nothing is written for it.
  EXPECT_EQ(pgn_movetexts(exported({"-f", "pgn", "-V", "0"})),
            std::vector<std::string>{"1. e4 {x<y>z} (1. d4 1... e5 1/2-1/2"});
  // Given as 0 before -f, the default fills it.
  EXPECT_EQ(pgn_movetexts(exported({"-V", "0", "-f", "pgn"})),
            std::vector<std::string>{"1. e4 {x<y>z} (1. d4) 1... e5 1/2-1/2"});
}

TEST_F(Export, TagsFromTheStoredTexts) {
  fixture_game named;
  named.players = "Van_Ost,A-O\"Neil,K (7)";
  named.source = "Back\\slash [Cole,K]";
  named.result = 0;
  named.black_elo = 2450;
  fixture_game bare;
  bare.players = "";
  bare.source = "";
  bare.result = 19;
  fixture_game only_annotator;
  only_annotator.players = "Aldo";
  only_annotator.source = "[Dane,B]";
  only_annotator.year = 1993;
  make({named, bare, only_annotator});
  EXPECT_EQ(exported(),
            "[Event \"?\"]\n[Site \"Back\\\\slash\"]\n[Date \"????.??.??\"]\n[Round \"7\"]\n"
            "[White \"Van-Ost, A.\"]\n[Black \"O\\\"Neil, K.\"]\n[Result \"0-1\"]\n"
            "[BlackElo \"2450\"]\n[Annotator \"Cole, K.\"]\n\n 0-1\n\n"
            "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"?\"]\n[Black \"?\"]\n[Result \"*\"]\n\n *\n\n"
            "[Event \"?\"]\n[Site \"\"]\n[Date \"1993.??.??\"]\n[Round \"?\"]\n"
            "[White \"Aldo\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n[Annotator \"Dane, B.\"]\n\n"
            " 1/2-1/2\n\n");
  EXPECT_EQ(exported({"-f", "cb"}),
            "Van_Ost,A - O\"Neil,K (2450) (7)\nBack\\slash\n 0-1\n\n"
            "\n\n = \n\n"
            "Aldo\n, 1993\n 1/2\n\n");
}

TEST_F(Export, StartPositionsBeforeTheMovetext) {
  fixture_game g;
  g.fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40";
  g.moves = "e5d6 e8d7";
  g.result = 2;
  make({g});
  EXPECT_EQ(exported(),
            "[Event \"?\"]\n[Site \"Event\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"White\"]\n[Black \"Black\"]\n[Result \"1-0\"]\n"
            "[SetUp \"1\"]\n[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40\"]\n\n"
            "40. exd6 Kd7 1-0\n\n");
  EXPECT_EQ(exported({"-f", "cb"}),
            "White - Black\nEvent\n(wKe1,Pe5; bKe8,Pd5)\n40. exd6 Kd7 1-0\n\n");
}

// Offset of game n in the games file, from the index file's entry n.
uint32_t game_offset(const std::string& cbi, uint32_t n) {
  return get_be32(reinterpret_cast<const uint8_t*>(cbi.data()) + 4 * n) - n - 1;
}

fixture_game player(const std::string& name) {
  fixture_game g;
  g.players = name;
  g.moves = "e2e4";
  return g;
}

TEST_F(Export, UnreadableGameIsSkippedAndTheExportGoesOn) {
  make({player("One"), player("Two"), player("Three")});
  const std::string cbf_name = dir.file("games.cbf");
  std::string cbf = read_file(cbf_name);
  const uint32_t second = game_offset(read_file(dir.file("games.cbi")), 2);
  cbf[second] = static_cast<char>(cbf[second] ^ 0x01);  // the year byte: checksum no longer fits
  ASSERT_TRUE(write_file(cbf_name, cbf));

  const run_result r = rktext({"-e", "out.pgn", "games"});
  EXPECT_EQ(r.status, 0);
  const std::size_t banner_end = r.out.find("]\n");
  ASSERT_NE(banner_end, std::string::npos);
  EXPECT_EQ(r.out.substr(0, 14), "RKTEXT V1.3f [");
  // Off a terminal no progress (utf8_streams_program_test runs one).
  EXPECT_EQ(r.out.substr(banner_end + 2), "game 2: checksum error\n");
  const std::string text = read_file(dir.file("out.pgn"));
  EXPECT_NE(text.find("[White \"One\"]"), std::string::npos);
  EXPECT_EQ(text.find("[White \"Two\"]"), std::string::npos);
  EXPECT_NE(text.find("[White \"Three\"]"), std::string::npos);
  EXPECT_EQ(pgn_movetexts(text), (std::vector<std::string>{"1. e4 1/2-1/2", "1. e4 1/2-1/2"}));
}

TEST_F(Export, DefectiveMoveDataStillEndsWithResultAndBlankLine) {
  fixture_game bad_move = moves_game("e2e4 e7e5 #0 g1f3");
  fixture_game spurious_end = moves_game("e2e4 #128 e7e5");
  fixture_game cut_comments = moves_game("e2e4! e7e5! g1f3!");
  cut_comments.raw_comments = {255, 1};  // an entry cut off after its first code
  fixture_game open_text = moves_game("e2e4! e7e5");
  open_text.raw_comments = {255, 0, 0, 0, 0, 'a', 'b'};  // a text without its 255
  make({bad_move, spurious_end, cut_comments, open_text, player("Last")});
  const run_result r = rktext({"-e", "-q", "out.pgn", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "game 1 (h=3, v=0): move number (-1) out of range\n"
            "game 2 (h=2, v=0): spurious variation-end marker\n");
  EXPECT_EQ(
      pgn_movetexts(read_file(dir.file("out.pgn"))),
      (std::vector<std::string>{"1. e4 e5 1/2-1/2", "1. e4 1/2-1/2", "1. e4 $1 e5 2. Nf3 1/2-1/2",
                                "1. e4 {ab} 1... e5 1/2-1/2", "1. e4 1/2-1/2"}));
}

TEST_F(Export, RangeIsLimitedToTheDatabase) {
  make({player("One"), player("Two"), player("Three")});
  const auto whites = [&](const std::string& range) {
    std::string found;
    const std::string text = exported({"-r", range});
    for (std::size_t at = 0; (at = text.find("[White \"", at)) != std::string::npos;) {
      at += 8;
      found += text.substr(at, text.find('"', at) - at) + " ";
    }
    return found;
  };
  EXPECT_EQ(whites("2-3"), "Two Three ");
  EXPECT_EQ(whites("2"), "Two ");
  EXPECT_EQ(whites("-2"), "One Two ");
  EXPECT_EQ(whites("2-1000"), "Two Three ");
  // A range beyond the end exports the last game alone.
  EXPECT_EQ(whites("30-40"), "Three ");
}

TEST_F(Export, AppendKeepsWhatTheFileHeld) {
  make({player("One")});
  ASSERT_TRUE(write_file(dir.file("out.txt"), "earlier text\n"));
  const std::string appended = exported({"-a", "-f", "cb"});
  EXPECT_EQ(appended, "earlier text\nOne\nEvent\n1. e4 1/2\n\n");
  // Without -a the file is emptied first.
  EXPECT_EQ(exported({"-f", "cb"}), "One\nEvent\n1. e4 1/2\n\n");
}

TEST_F(Export, EmptyDatabaseWritesNothing) {
  make({});
  ASSERT_TRUE(write_file(dir.file("out.txt"), "old"));
  EXPECT_EQ(exported(), "");
  const run_result r = rktext({"-e", "out.txt", "games"});
  EXPECT_EQ(r.status, 0);
  // The banner alone: no progress for no games.
  EXPECT_EQ(r.out.substr(0, 14), "RKTEXT V1.3f [");
  EXPECT_EQ(r.out.find('%'), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST_F(Export, PgnWrittenReadsBackThroughTheImport) {
  fixture_game symbols =
      moves_game("e2e4! ( d2d4! d7d5 ) e7e5! g1f3", {{1, 3, 0, "first {line}"},
                                                     {4, 0, 0, ""},
                                                     {0, 14, 0, "long " + std::string(70, 'w')},
                                                     {0, 0, 0, "the game"}});
  symbols.players = "Cole-Dane,B-Eyre,C";
  symbols.source = "Open, Town (2.1) [Fox,D]";
  symbols.result = 0;
  fixture_game start = moves_game("e8d7 e5e6");
  start.fen = "4k3/8/8/3pP3/8/8/8/4K3 b - - 0 40";
  start.result = 2;
  make({aldo_berg(), symbols, start});
  const std::string first = exported();
  const run_result in = rktext({"-i", "-q", "out.txt", "again"});
  EXPECT_EQ(in.status, 0);
  EXPECT_EQ(in.out, "");
  const run_result out = rktext({"-e", "-q", "again.pgn", "again"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(read_file(dir.file("again.pgn")), first);
}

TEST_F(Export, ImportOnlyOptionsChangeNothing) {
  make({aldo_berg()});
  EXPECT_EQ(exported({"-t", "-E", "-I", "-EI"}), exported());
}

TEST_F(Export, DamagedMoveAndCommentDataNeverStopTheExport) {
  // Random move bytes (variation markers and out-of-range moves included) and
  // random comment data, with a fixed seed: every game is still written.
  std::mt19937 random(7);
  std::vector<fixture_game> games;
  for (int i = 0; i < 100; ++i) {
    fixture_game g;
    for (int k = static_cast<int>(random() % 40); k > 0; --k)
      g.moves += "#" + std::to_string(random() % 256) + " ";
    for (int k = static_cast<int>(random() % 60); k > 0; --k)
      g.raw_comments.push_back(static_cast<uint8_t>(random() % 3 == 0 ? 255 : random() % 256));
    if (i % 2) g.fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40";
    games.push_back(g);
  }
  make(games);
  for (const char* format : {"pgn", "pgn_no_nag", "cb"}) {
    for (const char* strip : {"-s", "-S", "-q"}) {
      const run_result r = rktext({"-e", "-q", strip, "-f", format, "out.txt", "games"});
      EXPECT_EQ(r.status, 0) << format << strip;
      EXPECT_EQ(r.err, "") << format << strip;
      const std::string text = read_file(dir.file("out.txt"));
      ASSERT_GE(text.size(), 5u) << format << strip;
      EXPECT_EQ(text.substr(text.size() - 5), "1/2\n\n") << format << strip;
      if (format[0] == 'p') {
        std::size_t events = 0;
        for (std::size_t at = 0; (at = text.find("[Event \"?\"]\n", at)) != std::string::npos; ++at)
          ++events;
        EXPECT_EQ(events, games.size()) << format << strip;
      }
    }
  }
}

}  // namespace
