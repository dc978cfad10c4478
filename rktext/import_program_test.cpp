// rktext -i as a user runs it: small PGN files, the built program, its output
// and exit status, and the database read back game by game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"
#include "testsupport/run.h"

namespace {

using strings = std::vector<std::string>;

// Each test gets its own temp_dir. import_text writes the PGN text into it as in.pgn, the name
// every message shows, and runs the built program there. A database named "games", or the name
// given as the last argument, then appears as dir.file(name): a .cbf games file and a .cbi index.
class Import : public testing::Test {
 protected:
  // Every import in one test shares this directory. A database left by one import is appended to
  // by the next import of the same name, so the looping tests remove games.cbf and games.cbi or
  // use a new name per case.
  temp_dir dir;

  // Imports one game (an Event tag, then movetext) with -q and the options;
  // expects success without output and returns the stored game.
  read_game one_game(const std::string& movetext, strings options = {}) {
    // -q leads the options, so a clean import prints nothing at all. Any message then shows up in
    // r.out and fails the empty-output check, with the movetext as its note.
    options.insert(options.begin(), "-q");
    const run_result r = import_text(dir, "[Event \"E\"]\n\n" + movetext + "\n", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << movetext;
    std::vector<read_game> games = read_games(dir.file("games"));
    EXPECT_EQ(games.size(), 1u) << movetext;
    // Both files go so that the next call creates a new database rather than appending to this
    // one. read_games there again sees a single game.
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
    // The test goes on after a failed size check; the default read_game keeps it from indexing an
    // empty vector.
    return games.empty() ? read_game{} : games[0];
  }
};

// Three games, three results: the stored code is 2 for 1-0, 0 for 0-1 and 19 for *. In each game
// the Result tag and the closing token agree.
TEST_F(Import, ThreeGamesWithTheirResultsAndTheClosingCount) {
  const run_result r = import_text(dir,
                                   "[Event \"A\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
                                   "[Event \"B\"]\n[Result \"0-1\"]\n\n1. d4 d5 0-1\n\n"
                                   "[Event \"C\"]\n[Result \"*\"]\n\n1. c4 *\n",
                                   {});
  EXPECT_EQ(r.status, 0);
  // without_banner drops the program's opening lines. A new database is announced, then the final
  // count of games read.
  EXPECT_EQ(without_banner(r.out), "creating database games\ngame: 3\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].source, "A");
  EXPECT_EQ(games[0].result, 2);
  EXPECT_EQ(games[0].moves, "e4 e5");
  // One stored byte per ply: MoveLimitTruncatesAtMove181 shows the same with 360 bytes for 180
  // moves.
  EXPECT_EQ(games[0].moves_bytes, "\x0B\x0B");
  // move_count counts full moves. 1. e4 e5 is one, and 1. c4 alone below is also one.
  EXPECT_EQ(games[0].move_count, 1);
  EXPECT_EQ(games[1].result, 0);
  EXPECT_EQ(games[1].moves, "d4 d5");
  EXPECT_EQ(games[2].result, 19);
  EXPECT_EQ(games[2].moves, "c4");
  EXPECT_EQ(games[2].move_count, 1);
}

// Each case holds three things: the movetext; the read-back of the stored moves, with a '*' after
// a move that carries an entry and variations in parentheses; and the entries in the order
// read_games gives them.
TEST_F(Import, MovetextIsCheckedAndStored) {
  struct movetext_case {
    std::string movetext;
    std::string moves;
    strings entries;
  };
  const std::vector<movetext_case> cases = {
      {"1. e4 e5 2. Nf3 1-0", "e4 e5 Nf3", {}},
      {"e4 e5 Nf3 1-0", "e4 e5 Nf3", {}},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O 1-0", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O", {}},
      {"1. e4 {good} 1... e5 1-0", "e4* e5", {"0,0,0:good"}},
      {"1. e4 (1. d4 d5) 1... e5 1-0", "e4 ( d4 d5 ) e5", {}},
      {"1. e4 (1. d4) (1. c4 c5) 1... e5 1-0", "e4 ( d4 ) ( c4 c5 ) e5", {}},
      {"1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6) 2... d6) 2. Nf3 1-0",
       "e4 e5 ( c5 Nf3 ( Nc3 Nc6 ) d6 ) Nf3",
       {}},
      {"1. e4 e5 2. f4 exf4 3. Nf3 g5 4. h4 g4 5. Ne5 Nf6 6. d4 d6 7. Nd3 Nxe4 8. Bxf4 Qe7 "
       "9. Qe2 Bg7 10. c3 h5 11. Nd2 Nxd2 12. Kxd2 Qxe2+ 13. Bxe2 1-0",
       "e4 e5 f4 exf4 Nf3 g5 h4 g4 Ne5 Nf6 d4 d6 Nd3 Nxe4 Bxf4 Qe7 Qe2 Bg7 c3 h5 Nd2 Nxd2 "
       "Kxd2 Qxe2+ Bxe2",
       {}},
      {"{Opening comment} 1. e4 e5 1-0", "e4 e5", {"0,0,0:Opening comment"}},
      {"{G} 1. e4 {m} 1-0", "e4*", {"0,0,0:m", "0,0,0:G"}},
      {"1. e4 $1 e5 $14 2. Nf3 $9 1-0", "e4* e5* Nf3", {"1", "0,3"}},
      {"1. e4 ?! $14 {text} e5 $138 1-0", "e4* e5*", {"4,3,0:text", "0,14"}},
      {"1. e4! e5? 2. Nf3!? Nc6?! 3. Bb5!! a6?? 1-0",
       "e4* e5* Nf3* Nc6* Bb5* a6*",
       {"1", "2", "3", "4", "5", "6"}},
      {"1. e4+ e5# 1-0", "e4 e5", {}},
      {"1. e4 e5 ) 2. Nf3", "e4 e5", {}},
  };
  // one_game removes the files it read, so every case is a new database holding one game.
  for (const movetext_case& c : cases) {
    const read_game g = one_game(c.movetext);
    EXPECT_EQ(g.moves, c.moves) << c.movetext;
    EXPECT_EQ(g.entries, c.entries) << c.movetext;
  }
}

TEST_F(Import, CommentDataBytes) {
  const read_game g = one_game("1. e4 $1 {good move} e5 $14 {Opening} 1-0");
  // The same two plies as in the first test read back as other bytes once each of them carries an
  // entry.
  EXPECT_EQ(g.moves_bytes, "\x8B\x8B");
  // The length is passed because the expected bytes hold zeros, where a literal taken as a C
  // string would end. 27 counts every byte of the literal: 5 + 9 + 5 + 7 + 1.
  EXPECT_EQ(g.comments_bytes,
            std::string("\xFF\x01\x00\x00\x00good move\xFF\x00\x03\x00\x00Opening\xFF", 27));
}

// A move holds one entry; comments and symbols that PGN places elsewhere go to
// the last move played on their line (at a variation's start: the move it
// replaces) and are merged into its entry; a symbol never replaces one it has.
TEST_F(Import, ExtraCommentsAndSymbolsMergeIntoTheMovesEntry) {
  // Each case holds the movetext, the read-back moves and the merged entries, as in
  // MovetextIsCheckedAndStored.
  struct merge_case {
    std::string movetext;
    std::string moves;
    strings entries;
  };
  // Two comments join with one blank, and a symbol after a comment lands in the same entry. '?'
  // after '!' does not replace it, while $14 and $1 fill different parts of one entry. A comment
  // or symbol after a variation, or at its start, goes to e4, the move before it. A symbol before
  // the first move is dropped, but comments there are kept as the game's entry. Empty and blank
  // comments store nothing.
  const std::vector<merge_case> cases = {
      {"1. e4 {a} {b} e5 1-0", "e4* e5", {"0,0,0:a b"}},
      {"1. e4 {a} ! e5 1-0", "e4* e5", {"1,0,0:a"}},
      {"1. e4 ! {a} ? e5 1-0", "e4* e5", {"1,0,0:a"}},
      {"1. e4 $14 {a} $1 e5 1-0", "e4* e5", {"1,3,0:a"}},
      {"1. e4 (1. d4 {x}) {y} 1... e5 1-0", "e4* ( d4* ) e5", {"0,0,0:y", "0,0,0:x"}},
      {"1. e4 {w} (1. d4 {x}) {y} 1... e5 1-0", "e4* ( d4* ) e5", {"0,0,0:w y", "0,0,0:x"}},
      {"1. e4 (1. d4 {x}) $1 1... e5 1-0", "e4* ( d4* ) e5", {"1", "0,0,0:x"}},
      {"1. e4 ( {alt} 1. d4 ) 1... e5 1-0", "e4* ( d4 ) e5", {"0,0,0:alt"}},
      {"1. e4 $1 ( $2 1. d4 ) 1... e5 1-0", "e4* ( d4 ) e5", {"1"}},
      {"1. e4 !! (1. d4 ?) 1... e5 1-0", "e4* ( d4* ) e5", {"5", "2"}},
      {"1. e4 e5 (1... c5 (1... c6 {p}) {q}) {r} 2. Nf3 1-0",
       "e4 e5* ( c5* ( c6* ) ) Nf3",
       {"0,0,0:r", "0,0,0:q", "0,0,0:p"}},
      {"$1 1. e4 1-0", "e4", {}},
      {"{A} {B} 1. e4 1-0", "e4", {"0,0,0:A B"}},
      {"1. e4 {} e5 { } 1-0", "e4 e5", {}},
  };
  // one_game also expects each case to import with no message, so every merge here is silent.
  for (const merge_case& c : cases) {
    const read_game g = one_game(c.movetext);
    EXPECT_EQ(g.moves, c.moves) << c.movetext;
    EXPECT_EQ(g.entries, c.entries) << c.movetext;
  }
}

TEST_F(Import, StripOptions) {
  // e4 has a symbol and a comment. The variation d4 d5 has a nested Nf6, and each level holds a
  // comment. e5 has $14 and a comment.
  const std::string text = "1. e4 ! {good} (1. d4 $1 {x} d5 (1... Nf6 {y})) 1... e5 $14 {z} 1-0";
  // -S drops the variations with all they hold; the main line keeps its symbols and comments.
  read_game g = one_game(text, {"-S"});
  EXPECT_EQ(g.moves, "e4* e5*");
  EXPECT_EQ(g.entries, (strings{"1,0,0:good", "0,3,0:z"}));
  // -s drops every comment and keeps symbols. d4 keeps its $1, while Nf6, whose only content was a
  // comment, loses both its entry and its '*'.
  g = one_game(text, {"-s"});
  EXPECT_EQ(g.moves, "e4* ( d4* d5 ( Nf6 ) ) e5*");
  EXPECT_EQ(g.entries, (strings{"1", "1", "0,3"}));
  // With both options only the main line's symbols remain: '!' on e4 and $14 on e5.
  g = one_game(text, {"-s", "-S"});
  EXPECT_EQ(g.moves, "e4* e5*");
  EXPECT_EQ(g.entries, (strings{"1", "0,3"}));
  // With -s, a comment before the first move leaves no entry at all.
  g = one_game("{before} 1. e4 e5 1-0", {"-s"});
  EXPECT_EQ(g.entries, strings{});
}

TEST_F(Import, CommentsAreLaidOutInThreeLines) {
  std::string words;
  // Forty words of five letters, each followed by a blank.
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i % 10) + " ";
  const read_game g = one_game("1. e4 {" + words + "} 1-0");
  ASSERT_EQ(g.entries.size(), 1u);
  // Thirteen five-letter words and their blanks take 77 characters: a line
  // of 78 holds no more. The 40th word is dropped.
  std::string expected = "0,0,0:";
  // The expected text is 39 words over three lines. The read-back joins the lines with '/', placed
  // before words 13 and 26.
  for (int i = 0; i < 39; ++i) {
    if (i > 0) expected += i % 13 == 0 ? "/" : " ";
    expected += "word" + std::to_string(i % 10);
  }
  EXPECT_EQ(g.entries[0], expected);
}

TEST_F(Import, CommentFillingAllThreeLines) {
  // One word of 300 letters fills the three lines to their last character;
  // the next move's entry must still follow it.
  const read_game g = one_game("1. e4 {" + std::string(300, 'w') + "} e5 ! 1-0");
  // 300 letters with no blank are broken at 78 characters: 3 × 78 = 234 are stored and the other
  // 66 dropped.
  const std::string line(78, 'w');
  EXPECT_EQ(g.moves, "e4* e5*");
  // The "1" of e5's '!' follows the full comment, so filling the lines to their last character
  // does not run over the next entry.
  EXPECT_EQ(g.entries, (strings{"0,0,0:" + line + "/" + line + "/" + line, "1"}));
}

TEST_F(Import, CommentBufferFull) {
  // Knights back and forth, one ply per line, each with a comment that fills
  // three lines: 241 bytes per entry, so the 68th no longer fits in 16384.
  const char* cycle[4] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::string text = "[Event \"E\"]\n";
  // 80 plies, with ply k (counted from 0) on line k + 2 after the Event tag. The cycle brings each
  // knight home, so every move stays legal.
  for (int ply = 0; ply < 80; ++ply)
    text += std::string(cycle[ply % 4]) + " ! {" + std::string(300, 'c') + "}\n";
  const run_result r = import_text(dir, text + "1-0\n");
  EXPECT_EQ(r.out, "in.pgn(69): comment buffer full!\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  // The game is still stored with all 80 plies, but only the 67 entries that fit.
  EXPECT_EQ(games[0].entries.size(), 67u);
  // The comment data is one byte more than the 67 entries.
  EXPECT_EQ(games[0].comments_bytes.size(), 1u + 67u * 241u);
  EXPECT_EQ(games[0].moves_bytes.size(), 80u);
}

TEST_F(Import, ResultFromTheTagElseFromTheResultToken) {
  // Without a Result tag the closing token decides. Several spellings of the draw, and ':' in
  // place of '-', are read.
  const std::vector<std::pair<std::string, int>> cases = {
      {"1. e4 1-0", 2},  {"1. e4 0-1", 0}, {"1. e4 1/2-1/2", 1}, {"1. e4 1/2", 1},
      {"1. e4 draw", 1}, {"1. e4 *", 19},  {"1. e4 1:0", 2},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(one_game(text).result, code) << text;
  // The Result tag 0-1 wins over the token 1-0, so the stored code is 0. The own database name
  // avoids the files one_game left.
  const run_result r =
      import_text(dir, "[Event \"E\"]\n[Result \"0-1\"]\n\n1. e4 1-0\n", {"-q"}, "tagged");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_games(dir.file("tagged"))[0].result, 0);
}

TEST_F(Import, TagsMapOntoTheHeaderAndTexts) {
  const run_result r = import_text(dir,
                                   "[Event \"Town Open\"]\n"
                                   "[Site \"Town Open 1994\"]\n"
                                   "[Date \"1994.03.12\"]\n"
                                   "[Round \"3\"]\n"
                                   "[White \"Aldo, J.\"]\n"
                                   "[Black \"Cole-Dane, B\"]\n"
                                   "[Result \"1/2-1/2\"]\n"
                                   "[ECO \"b12\"]\n"
                                   "[WhiteElo \"2345\"]\n"
                                   "[BlackElo \"2450\"]\n"
                                   "[Annotator \"Eyre, K.\"]\n"
                                   "[WhiteTitle \"GM\"]\n"
                                   "\n1. e4 1/2-1/2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  const read_game& g = games[0];
  // Players join with '-'. The blank after a comma and a trailing dot go, and a '-' inside a name
  // reads back as '_'.
  EXPECT_EQ(g.players, "Aldo,J-Cole_Dane,B");
  // The Event is not repeated when the Site begins with it; compare "Open, Town" in TagValueCases.
  // The Round follows in parentheses and the Annotator in brackets, shortened like a player.
  EXPECT_EQ(g.source, "Town Open 1994 (3) [Eyre,K]");
  EXPECT_EQ(g.year, 1994);
  EXPECT_EQ(g.result, 1);
  // The ECO letter is stored upper case. WhiteTitle leaves no trace among the fields read back.
  EXPECT_EQ(g.eco, "B12");
  EXPECT_EQ(g.white_elo, 2345);
  EXPECT_EQ(g.black_elo, 2450);
}

// The expected players, source, ECO and year for one tag section followed by "1. e4 *".
TEST_F(Import, TagValueCases) {
  struct tag_case {
    std::string tags;
    std::string players;
    std::string source;
    std::string eco;
    int year;
  };
  // Texts are cut at 47 characters: an Event of 45 leaves no room for ", Town", and 44 + " (12)"
  // becomes 44 + " (1". Blank runs shrink to one blank and ends are trimmed, and escaped quotes
  // and backslashes are read. "?", "" and an all-'?' date count as absent. A repeated tag keeps
  // its last value. A missing or "?" White reads back as '?' before Black, while a "?" Black is
  // left off. An ECO keeps a subcode after '/' or '_', read back without a leading zero, and drops
  // other trailing text. Text after a tag line's ']' is ignored.
  const std::vector<tag_case> cases = {
      {"[Event \"Open\"]\n[Site \"Town\"]\n[Round \"3\"]\n[White \"Aldo,J\"]\n"
       "[Black \"Berg,A\"]\n[Annotator \"Cole,K\"]\n",
       "Aldo,J-Berg,A", "Open, Town (3) [Cole,K]", "", 0},
      // 40 + ", " + 5 characters of the Site: 47.
      {"[Event \"" + std::string(40, 'e') + "\"]\n[Site \"" + std::string(20, 's') + "\"]\n", "",
       std::string(40, 'e') + ", sssss", "", 0},
      {"[Event \"" + std::string(45, 'e') + "\"]\n[Site \"Town\"]\n[Round \"3\"]\n", "",
       std::string(45, 'e'), "", 0},
      {"[Event \"" + std::string(44, 'e') + "\"]\n[Round \"12\"]\n", "",
       std::string(44, 'e') + " (1", "", 0},
      {"[Event \"  Big   Open \"]\n[White \"Van Ost , A.\"]\n", "Van Ost,A", "Big Open", "", 0},
      {"[Event \"a \\\"b\\\" \\\\ c\"]\n", "", "a \"b\" \\ c", "", 0},
      {"[Event \"?\"]\n[White \"\"]\n[Date \"????.??.??\"]\n", "", "", "", 0},
      {"[Event \"A\"]\n[Event \"B\"]\n[Date \"1990\"]\n[Date \"1991.01.01\"]\n", "", "B", "", 1991},
      {"[Black \"Berg\"]\n", "?-Berg", "", "", 0},
      {"[White \"?\"]\n[Black \"Berg\"]\n", "?-Berg", "", "", 0},
      {"[White \"Aldo\"]\n[Black \"?\"]\n", "Aldo", "", "", 0},
      {"[Date \"??.??.??\"]\n", "", "", "", 0},
      {"[ECO \"A00/05\"]\n", "", "", "A00/5", 0},
      {"[ECO \"E99_99\"]\n", "", "", "E99/99", 0},
      {"[ECO \"C41 Philidor\"]\n", "", "", "C41", 0},
      {"[ECO \"B123\"]\n", "", "", "B12", 0},
      {"[Event \"E\"] trailing\n[Round \"4\" ] x\n", "", "E (4)", "", 0},
  };
  // Each case gets a database of its own, t0, t1 and so on, so nothing has to be removed between
  // cases.
  int n = 0;
  for (const tag_case& c : cases) {
    const std::string db = "t" + std::to_string(n++);
    const run_result r = import_text(dir, c.tags + "\n1. e4 *\n", {"-q"}, db);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << c.tags;
    const std::vector<read_game> games = read_games(dir.file(db));
    ASSERT_EQ(games.size(), 1u) << c.tags;
    EXPECT_EQ(games[0].players, c.players) << c.tags;
    EXPECT_EQ(games[0].source, c.source) << c.tags;
    EXPECT_EQ(games[0].eco, c.eco) << c.tags;
    EXPECT_EQ(games[0].year, c.year) << c.tags;
  }
}

// A game that fails is not stored; without -I the import ends there with
// status 1, keeping the games before it.
TEST_F(Import, FailuresEndTheImportAtTheFailingGame) {
  // Every case puts game A first, then game B whose movetext fails, and checks that A alone is
  // stored.
  struct failure_case {
    std::string text;     // the second game's lines after its Event tag
    std::string message;  // the first line of the output
  };
  const std::vector<failure_case> cases = {
      {"1. e4 2. e5 1-0", "in.pgn(5): expected \"1... \" rather than \"2.\" (-L reads it)"},
      {"1. e4 e5 2... Nf3 1-0", "in.pgn(5): expected \"2. \" rather than \"2...\" (-L reads it)"},
      {"0. e4 1-0", "in.pgn(5): invalid move number \"0.\" (-L reads it)"},
      {"1. e4 e5 2. Ke3 1-0", "in.pgn(5): illegal piece move \"2. Ke3\""},
      {"1. d4 d5 2. Nf3 Nf6 3. Nd2 1-0", "in.pgn(5): ambiguous piece move \"3. Nd2\""},
      {"1. e4 e5 2. e8 1-0", "in.pgn(5): illegal pawn move \"2. e8\""},
      {"( 1. e4 ) 1. d4 1-0", "in.pgn(5): no move for variation!"},
      {"1. e4 ( ( 1. d4 ) 1. c4 ) 1-0", "in.pgn(5): no move for variation!"},
      {"1. e4 (1. d4 1-0", "in.pgn(5): end of game in middle of variation"},
      {"1. e4 (1. d4\n", "in.pgn(7): end of game in middle of variation"},
      {"1. e4 e5 & 1-0", "in.pgn(5): spurious character '&'"},
      {"1. e4 e5\r\r 1-0", "in.pgn(5): spurious character '\\x0D'"},
      {std::string("1. e4 \0 e5 1-0", 14), "in.pgn(5): spurious character '\\x00'"},
      {"1. e4 e5 2. Nf3 { no end\n", "in.pgn(5): broken comment (unmatched braces ?)"},
      {"1. e4 e5 [Event \"x\"]\n1-0", "in.pgn(5): spurious character '['"},
      {"1. e4 (1. d4\n[Event \"F\"]\n1. c4 1-0", "in.pgn(6): header in middle of game!"},
  };
  const std::string first = "[Event \"A\"]\n\n1. e4 1-0\n[Event \"B\"]\n";
  for (const failure_case& c : cases) {
    // With -q the output holds only the messages.
    const run_result r = import_text(dir, first + c.text + "\n", {"-q"});
    EXPECT_EQ(r.status, 1) << c.text;
    // Only the first line is compared, because an illegal move is followed by a drawing of the
    // board.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.message) << c.text;
    const std::vector<read_game> games = read_games(dir.file("games"));
    // Game A, read before the failure, stays stored, and the loop removes it for the next case.
    ASSERT_EQ(games.size(), 1u) << c.text;
    EXPECT_EQ(games[0].source, "A");
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

TEST_F(Import, IllegalMoveShowsTheBoard) {
  const run_result r = import_text(dir, "[Event \"E\"]\n1. e4 e5 2. Ke3 1-0\n");
  // The board is drawn as it stood before the refused move: after 1. e4 e5, with White's king
  // still on e1.
  EXPECT_EQ(r.out,
            "in.pgn(2): illegal piece move \"2. Ke3\"\n"
            "   a b c d e f g h\n"
            " +-----------------+\n"
            "8| r n b q k b n r |8\n"
            "7| p p p p - p p p |7\n"
            "6| - - - - - - - - |6\n"
            "5| - - - - p - - - |5\n"
            "4| - - - - P - - - |4\n"
            "3| - - - - - - - - |3\n"
            "2| P P P P - P P P |2\n"
            "1| R N B Q K B N R |1\n"
            " +-----------------+\n"
            "   a b c d e f g h\n");
}

TEST_F(Import, TagLineFailures) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[Event E]", "in.pgn(3): missing quotes in PGN header"},
      {"[Event \"E]", "in.pgn(3): unmatched quotes in PGN header"},
      {"[ECO \"B1\"]", "in.pgn(3): invalid ECO code"},
      {"[ECO \"F10\"]", "in.pgn(3): invalid ECO code"},
      {"[ECO \"A00/5\"]", "in.pgn(3): invalid ECO code"},
      {"[WhiteTitle GM]", "in.pgn(3): missing quotes in PGN header"},
      {"[Mood happy]", "in.pgn(3): missing quotes in PGN header"},
      {"[FEN \"8/8/8/8/8/8/8 w - - 0 1\"]",
       "in.pgn(3): invalid piece list character (' ') in FEN string"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 129\"]",
       "in.pgn(3): invalid fullmove number in FEN string"},
  };
  for (const auto& [line, message] : cases) {
    const run_result r =
        import_text(dir, "[Event \"A\"]\n1. e4 1-0\n" + line + "\n[Site \"S\"]\n1. e4 1-0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, message + "\n") << line;
    EXPECT_EQ(read_games(dir.file("games")).size(), 1u) << line;
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

TEST_F(Import, InvalidNagIsReportedAndTheGameKept) {
  // $200 and $0 are reported one by one but fail nothing. e4 keeps no entry, and e5 keeps the
  // entry of $139.
  const run_result r = import_text(dir, "[Event \"E\"]\n1. e4 $200 e5 $0 $139 1-0\n");
  EXPECT_EQ(r.out, "in.pgn(2): invalid NAG \"$200\"\nin.pgn(2): invalid NAG \"$0\"\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves, "e4 e5*");
  EXPECT_EQ(games[0].entries, strings{"0,14"});
}

TEST_F(Import, LastGameWithoutResultIsNotStored) {
  // Game B has moves but no result when the file ends.
  const run_result r = import_text(dir, "[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n1. d4 d5\n", {});
  // B is reported and not stored, and the count line still follows, naming only game A.
  EXPECT_EQ(without_banner(r.out),
            "creating database games\n"
            "in.pgn(5): end of file in the middle of a game; game not stored\n"
            "game: 1\n");
  EXPECT_EQ(read_games(dir.file("games")).size(), 1u);
}

// 185 moves of knights going back and forth.
std::string long_game(int moves, bool numbers) {
  // Each side's knights go out and back over four full moves, so the position repeats and any
  // number of moves stays legal.
  const char* cycle[4][2] = {{"Nf3", "Nf6"}, {"Ng1", "Ng8"}, {"Nc3", "Nc6"}, {"Nb1", "Nb8"}};
  std::string s;
  for (int m = 1; m <= moves; ++m) {
    if (numbers) s += std::to_string(m) + ". ";
    s += cycle[(m - 1) % 4][0];
    s += " ";
    s += cycle[(m - 1) % 4][1];
    s += m % 8 == 0 ? "\n" : " ";
  }
  // Every game built here ends as a draw.
  return s + "1/2-1/2";
}

TEST_F(Import, MoveLimitTruncatesAtMove181) {
  const std::string text = "[Event \"E\"]\n" + long_game(185, true) + "\n";
  run_result r = import_text(dir, text, {});
  // Move 181 stands on line 2 + 180 / 8.
  EXPECT_EQ(without_banner(r.out),
            "creating database games\n"
            "in.pgn(24): warning: main-line exceeds 180 moves; truncating\n"
            "game: 1\n"
            "cut to fit the database: 1 line over 180 moves\n");
  std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  // 360 bytes: 180 moves of two plies, one byte each.
  EXPECT_EQ(games[0].moves_bytes.size(), 360u);
  EXPECT_EQ(games[0].move_count, 180);

  // -q keeps every line off standard output, but the cut is the same.
  r = import_text(dir, text, {"-q"}, "quiet");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_games(dir.file("quiet"))[0].moves_bytes.size(), 360u);

  // -E lifts the limit: all 185 moves are stored, 370 bytes.
  r = import_text(dir, text, {"-q", "-E"}, "unlimited");
  EXPECT_EQ(r.out, "");
  games = read_games(dir.file("unlimited"));
  EXPECT_EQ(games[0].moves_bytes.size(), 370u);
  EXPECT_EQ(games[0].move_count, 185);

  // Without move numbers the limit is never tested.
  r = import_text(dir, "[Event \"E\"]\n" + long_game(185, false) + "\n", {"-q"}, "plain");
  // 370 bytes, as with -E.
  EXPECT_EQ(read_games(dir.file("plain"))[0].moves_bytes.size(), 370u);
}

// The header counts moves in one byte: a longer game is stored with 255 (not
// its count wrapped round), and the listing and rkfind -m count its main line.
TEST_F(Import, MoveCountsAboveTheHeaderByteSaturate) {
  // Game E has 300 moves, game F has 255, and game G starts from a set-up position.
  std::string text = "[Event \"E\"]\n" + long_game(300, true) + "\n";
  // The variation goes before the first "2. ", so 1... e5 2. e4 stands beside 1... Nf6 and the
  // main line stays at 300 moves.
  text.insert(text.find("2. "), "(1... e5 2. e4) ");  // a variation is not counted
  text += "[Event \"F\"]\n" + long_game(255, true) + "\n";
  text += "[Event \"G\"]\n[FEN \"r3k3/8/8/8/8/8/8/R3K3 b - - 0 1\"]\n";
  // Black moves first. 260 pairs of rook moves, then a last Ra7, make 521 plies.
  for (int m = 1; m <= 260; ++m) text += m % 2 ? "Ra7 Ra2 " : "Ra8 Ra1 ";
  text += "Ra7 *\n";
  // -E keeps all three games from being cut at 180 moves.
  ASSERT_EQ(import_text(dir, text, {"-q", "-E"}).status, 0);
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].move_count, 255);  // the stored byte
  EXPECT_EQ(games[1].move_count, 255);
  // 300, 255 and 261 moves all store 255, the largest value the byte holds.
  EXPECT_EQ(games[2].move_count, 255);

  // The catalog listing counts each main line again instead of reading the byte.
  const run_result list = run_program(program_path("rkcatalog"), {"-q", "games"}, dir.path);
  ASSERT_EQ(list.status, 0);
  std::vector<std::string> counts;
  // The count is the three characters starting five before each line end. at then moves past the
  // newline it found.
  for (std::size_t at = 0; (at = list.out.find('\n', at)) != std::string::npos; ++at)
    counts.push_back(list.out.substr(at - 5, 3));
  // Black moves first in the third: 521 plies are 261 moves, as for 1... Ra7.
  EXPECT_EQ(counts, (std::vector<std::string>{"300", "255", "261"})) << list.out;
  const run_result found =
      run_program(program_path("rkfind"), {"-q", "-n", "-m", "256-400", "games"}, dir.path);
  EXPECT_EQ(found.out, "2\n");
  const run_result none =
      run_program(program_path("rkfind"), {"-q", "-n", "-m", "0-100", "games"}, dir.path);
  // None of the three main lines is as short as 100 moves.
  EXPECT_EQ(none.out, "0\n");
}

TEST_F(Import, TruncationPassesOverVariationsInsideIt) {
  // The variation inside the passed-over part must not end the main line
  // early: its ")" is matched with its "(".
  std::string text = "[Event \"E\"]\n" + long_game(180, true);
  // The draw result is cut off, so the game goes on past move 180.
  text.resize(text.size() - std::string("1/2-1/2").size());
  // Move 181 on, variation included, is passed over. The 1-0 after it still sets the result, and
  // game F is read as the next game.
  text += "181. e4 (181. d4 d5) 181... e5 182. Nf3 1-0\n[Event \"F\"]\n1. c4 1-0\n";
  const run_result r = import_text(dir, text, {"-q"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].result, 2);
  // 360 bytes: the first 180 moves, as in MoveLimitTruncatesAtMove181.
  EXPECT_EQ(games[0].moves_bytes.size(), 360u);
  EXPECT_EQ(games[1].source, "F");
}

TEST_F(Import, MoveBufferFull) {
  // 513 moves without numbers never meet the 180-move limit, and -E is given besides: 1026 plies.
  const run_result r =
      import_text(dir, "[Event \"E\"]\n" + long_game(513, false) + "\n", {"-q", "-E"});
  EXPECT_EQ(r.out, "in.pgn(66): move buffer full!\n");
  // A game whose moves overflow the buffer is not stored at all.
  EXPECT_EQ(read_games(dir.file("games")).size(), 0u);
}

TEST_F(Import, DeeplyNestedVariations) {
  std::string text = "[Event \"E\"]\n1. e4 ";
  for (int i = 0; i < 600; ++i) text += "(1. e4 ";
  for (int i = 0; i < 600; ++i) text += ")";
  text += " 1-0\n";
  run_result r = import_text(dir, text, {"-q"});
  // Without -S each variation's move is stored, and the buffer runs out before the nesting limit
  // is met.
  EXPECT_EQ(r.out, "in.pgn(2): move buffer full!\n");
  // With -S nothing is stored; the nesting itself is limited.
  r = import_text(dir, text, {"-q", "-S"}, "stripped");
  EXPECT_EQ(r.out, "in.pgn(2): variations nested too deep\n");
  EXPECT_EQ(read_games(dir.file("stripped")).size(), 0u);
  // 500 levels are fine without storing them.
  text = "[Event \"E\"]\n1. e4 ";
  // 500 levels pass under -S, and the main line reads back as e4 e5.
  for (int i = 0; i < 500; ++i) text += "(1. e4 ";
  for (int i = 0; i < 500; ++i) text += ")";
  text += " 1... e5 1-0\n";
  r = import_text(dir, text, {"-q", "-S"}, "fine");
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("fine"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves, "e4 e5");
}

TEST_F(Import, IgnoreErrorsSkipsFailingGamesAndCountsThem) {
  const std::string text =
      "[Event \"A\"]\n1. e4 1-0\n"
      "[Event \"B\"]\n1. e4 e5 2. Ke3 Nc6 3. Nf3 1-0\n"
      "[Event \"C\"]\n1. d4 1-0\n"
      "[Event \"D\"]\n1. c4 c5 2. c5 1-0\n"
      "[Event \"E\"]\n1. Nf3 1-0\n";
  const run_result r = import_text(dir, text, {"-I"});
  const std::string out = without_banner(r.out);
  EXPECT_EQ(out.substr(0, out.find('\n')), "creating database games");
  EXPECT_NE(out.find("in.pgn(4): illegal piece move \"2. Ke3\"\n"), std::string::npos);
  EXPECT_NE(out.find("in.pgn(8): illegal pawn move \"2. c5\"\n"), std::string::npos);
  // "game: 5" counts every game read, the failed ones too. The last line splits them into stored
  // and skipped.
  EXPECT_TRUE(out.ends_with("\ngame: 5\n3 games stored, 2 skipped\n")) << out;
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].source, "A");
  EXPECT_EQ(games[1].source, "C");
  EXPECT_EQ(games[2].source, "E");

  // A run whose only game fails still ends with the stored-and-skipped line: 0 stored, 1 skipped.
  const run_result one = import_text(dir, "[Event \"A\"]\n1. Ke2 1-0\n", {"-I"}, "one");
  EXPECT_TRUE(one.out.ends_with("\ngame: 1\n0 games stored, 1 skipped\n")) << one.out;
}

TEST_F(Import, IgnoreErrorsAfterABadTagPassesOverTheRestOfThatTagSection) {
  const std::string text =
      "[Event \"A\"]\n[ECO \"Z99\"]\n[White \"Aldo\"]\n\n1. e4 1-0\n\n"
      "[Event \"B\"]\n[White \"Berg\"]\n\n1. d4 1-0\n";
  const run_result r = import_text(dir, text, {"-q", "-I"});
  EXPECT_EQ(r.out, "in.pgn(2): invalid ECO code\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].source, "B");
  // The stored players are B's own; nothing of A's section carried over.
  EXPECT_EQ(games[0].players, "Berg");
}

TEST_F(Import, HeaderInsideAVariationBeginsTheNextGameWithIgnoreErrors) {
  // The tag line inside A's open variation fails A and begins game B.
  const std::string text =
      "[Event \"A\"]\n1. e4 (1. d4\n"
      "[Event \"B\"]\n[Site \"S\"]\n1. c4 1-0\n";
  const run_result r = import_text(dir, text, {"-q", "-I"});
  EXPECT_EQ(r.out, "in.pgn(3): header in middle of game!\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  // B's Site joins its Event, so both tag lines after the break belong to B.
  EXPECT_EQ(games[0].source, "B, S");
  EXPECT_EQ(games[0].moves, "c4");
}

TEST_F(Import, TestModeStoresNothing) {
  // -t reads and counts both games but writes no game bytes.
  const run_result r =
      import_text(dir, "[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n1. d4 1-0\n", {"-t"});
  EXPECT_EQ(without_banner(r.out), "creating database games\ngame: 2\n");
  EXPECT_EQ(read_file(dir.file("games.cbf")), "");
  // The games file stays empty while the index file is still written, with eight bytes.
  EXPECT_EQ(read_file(dir.file("games.cbi")), std::string("\0\0\0\1\0\0\0\2", 8));
}

TEST_F(Import, RangeSelectsGamesByTheirOrdinalInTheFile) {
  std::string text;
  for (const char* e : {"A", "B", "C", "D"})
    text += std::string("[Event \"") + e + "\"]\n1. e4 1-0\n";
  // -r 2-3 selects the second and third games of the file; the first and fourth are read but not
  // stored.
  const run_result r = import_text(dir, text, {"-q", "-r", "2-3"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].source, "B");
  EXPECT_EQ(games[1].source, "C");
  // Games outside the range are still checked.
  const run_result bad = import_text(dir, "[Event \"A\"]\n1. Ke2 1-0\n[Event \"B\"]\n1. e4 1-0\n",
                                     {"-q", "-r", "2"}, "bad");
  // Game 1 lies outside -r 2, yet its illegal move is found and ends the run before game 2, so
  // nothing is stored.
  EXPECT_EQ(bad.out.substr(0, bad.out.find('\n')), "in.pgn(2): illegal piece move \"1. Ke2\"");
  EXPECT_EQ(read_games(dir.file("bad")).size(), 0u);
}

TEST_F(Import, ProgressEveryFiveGames) {
  std::string text;
  // Eleven games pass two multiples of five, yet the output read back holds only the final count
  // line.
  for (int i = 0; i < 11; ++i) text += "[Event \"E\"]\n1. e4 1-0\n";
  const run_result r = import_text(dir, text, {});
  EXPECT_EQ(without_banner(r.out), "creating database games\ngame: 11\n");
}

TEST_F(Import, AppendsToAnExistingDatabase) {
  // The first run creates the database; its games file is kept to compare with later.
  ASSERT_EQ(import_text(dir, "[Event \"A\"]\n1. e4 1-0\n", {"-q"}).status, 0);
  const std::string first = read_file(dir.file("games.cbf"));
  const run_result r = import_text(dir, "[Event \"B\"]\n1. d4 1-0\n", {});
  // The second run finds the database in place, so no "creating database" line comes before its
  // count.
  EXPECT_EQ(without_banner(r.out), "game: 1\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[1].source, "B");
  // The first game's bytes stay unchanged at the start of the games file.
  EXPECT_EQ(read_file(dir.file("games.cbf")).substr(0, first.size()), first);
}

TEST_F(Import, FailedWriteEndsTheImportEvenWithSkipping) {
  // The games file may not grow past 512 bytes: the second game does not fit.
  // The third would, where the second began, but the import ends at the
  // failed write, -I or not: a later run with -r takes up from game 2.
  std::string big = "1. e4 {" + std::string(300, 'c') + "} e5 {" + std::string(300, 'd') + "} 1-0";
  ASSERT_TRUE(write_file(dir.file("in.pgn"), "[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n" + big +
                                                 "\n[Event \"C\"]\n1. d4 1-0\n"));
  // The empty option gives "rktext -i  in.pgn games", where the shell drops the extra blank, so
  // the second pass runs without -I.
  for (const char* options : {"-I", ""}) {
    SCOPED_TRACE(options);
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
    // ulimit -f 1 caps any file the shell's child writes at one 512-byte block. trap '' XFSZ sets
    // the signal to be ignored, so the write returns an error instead of the signal ending the
    // process.
    const std::string command = "trap '' XFSZ; ulimit -f 1; exec " + std::string(RK_BIN_DIR) +
                                "/rktext -i " + options + " in.pgn games";
    const run_result r = run_program("/bin/sh", {"-c", command}, dir.path);
    EXPECT_EQ(r.status, 1);  // a game that did not reach the database fails the run
    // The stop line names game 2, the one whose write failed, and counts only game A as stored.
    EXPECT_EQ(without_banner(r.out),
              "creating database games\n"
              "error writing file \"games.cbf\"\n"
              "game: 2\n"
              "import stopped at game 2: 1 game stored, the rest of in.pgn not read\n");
    const std::vector<read_game> games = read_games(dir.file("games"));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].source, "A");
    // Nothing counted describes the bytes of the failed game.
    const std::string index = read_file(dir.file("games.cbi"));
    // The index is the same size on both passes.
    ASSERT_EQ(index.size(), 12u);
  }
}

// A games file ends just under 4 GiB (the index holds offset + n + 1 in 32
// bits): the game that would pass the limit is refused with a message naming
// it, and the import says where it stopped. The file is sparse up to there.
TEST_F(Import, TheFourGibLimitEndsTheImportWhereItStands) {
  ASSERT_EQ(import_text(dir, "[Event \"A\"]\n1. e4 1-0\n", {"-q"}).status, 0);
  {
    log_sink sink;
    // The database of one game is opened directly, and game 2's index entry is set near the 4 GiB
    // limit. It is then closed so that the program can open it.
    game_db* db = db_open(sink, dir.file("games").c_str(), db_mode::read_write);
    ASSERT_NE(db, nullptr);
    // Game 2 may take about 200 bytes.
    ASSERT_EQ(index_write_entry(db, 2, index_no_offset - 3 - 1 - 1 - 200), 0);
    db_close(db);
  }
  const std::string small = "[Event \"B\"]\n1. d4 1-0\n";
  const std::string big = "[Event \"C\"]\n1. c4 {" + std::string(250, 'c') + "} 1-0\n";
  // near.pgn holds B, then C with a comment of 250 letters, then B again.
  ASSERT_TRUE(write_file(dir.file("near.pgn"), small + big + small));
  const run_result r = run_rktext(dir, {"-i", "near.pgn", "games"});
  EXPECT_EQ(r.status, 1);
  // File game 1, B, is stored as the database's game 2. C would be database game 3, the number the
  // refusal names. The stop line uses the file's ordinal, 2, and counts the one game stored in
  // this run.
  EXPECT_EQ(without_banner(r.out),
            "game 3: \"games.cbf\" would pass the 4 GiB limit of a games file\n"
            "game: 2\n"
            "import stopped at game 2: 1 game stored, the rest of near.pgn not read\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  // The database keeps its first game and this run's B; C and the third game are absent.
  EXPECT_EQ(games[1].source, "B");
}

TEST_F(Import, GamesFileWithoutIndexIsNeverEmptied) {
  // A games file with no index beside it.
  ASSERT_TRUE(write_file(dir.file("games.cbf"), "precious"));
  const run_result r = import_text(dir, "[Event \"A\"]\n1. e4 1-0\n", {"-q"});
  // Opening the database fails, so nothing is imported. The games file keeps its bytes and no
  // index is created.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error opening database games\n");
  EXPECT_EQ(read_file(dir.file("games.cbf")), "precious");
  EXPECT_FALSE(file_exists(dir.file("games.cbi")));
}

TEST_F(Import, StartPositionFromFen) {
  // The first FEN puts White to move at move 12 with castling rights KQ and an en passant square.
  // The second puts Black to move at move 40 with only K.
  const run_result r =
      import_text(dir,
                  "[Event \"E\"]\n[SetUp \"1\"]\n"
                  "[FEN \"r1b2rk1/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQ d6 0 12\"]\n"
                  "12. exd6 Bd7 13. O-O-O 1-0\n"
                  "[Event \"F\"]\n"
                  "[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 3 40\"]\n"
                  "40... Kd7 41. O-O 1-0\n",
                  {"-q"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  // The FEN reads back without its halfmove and fullmove fields.
  EXPECT_EQ(games[0].fen, "r1b2rk1/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQ d6");
  // start_ply 23 for White at move 12 (2 × 11 + 1), and 80 below for Black at move 40 (2 × 39 +
  // 2).
  EXPECT_EQ(games[0].start_ply, 23);
  EXPECT_EQ(games[0].moves, "exd6 Bd7 O-O-O");
  // Three plies from White's move are two full moves. In the second game 40... Kd7 41. O-O are
  // also two.
  EXPECT_EQ(games[0].move_count, 2);
  // The first game has no ECO tag, and nothing is stored for it.
  EXPECT_EQ(games[0].eco, "");
  EXPECT_EQ(games[1].fen, "4k3/8/8/8/8/8/8/4K2R b K -");
  EXPECT_EQ(games[1].start_ply, 80);
  EXPECT_EQ(games[1].moves, "Kd7 O-O");
  EXPECT_EQ(games[1].move_count, 2);
}

TEST_F(Import, FenAfterTheFirstMoveIsRefused) {
  // The FEN tag comes after two moves have been played.
  const run_result r = import_text(
      dir, "[Event \"E\"]\n1. e4 e5\n[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n1. Kd2 1-0\n",
      {"-q"});
  // The only game fails, so nothing is stored.
  EXPECT_EQ(r.out, "in.pgn(3): header in middle of game!\n");
  EXPECT_EQ(read_games(dir.file("games")).size(), 0u);
}

// White has exactly 128 moves here (the list is full, nothing overflows);
// Qhh7 is at list position 126 and Qh8 at 127, the last one.
const std::string crowded = "[Event \"E\"]\n[FEN \"8/k7/3Q2Q1/7Q/7Q/3K1Q2/P1Q4Q/1Q6 w - - 0 1\"]\n";

TEST_F(Import, MoveAtListPosition127CannotBeStored) {
  // With -I the game ending on Qh8 is skipped. The game ending on Qhh7 follows in its own copy of
  // the position.
  const run_result r =
      import_text(dir, crowded + "1. Qh8 1-0\n" + crowded + "1. Qhh7 1-0\n", {"-q", "-I"});
  EXPECT_EQ(r.out,
            "in.pgn(3): move \"1. Qh8\" cannot be stored: its list position 127 is above 126\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  // The stored Qhh7 reads back with '#', the mate the position gives.
  EXPECT_EQ(games[0].moves_bytes, "\x7F");
  EXPECT_EQ(games[0].moves, "Qhh7#");
}

TEST_F(Import, MoveAtListPosition126CannotCarryAnAnnotation) {
  // Without -I the annotation alone is refused; the move and the game are kept.
  const run_result r = import_text(dir, crowded + "1. Qhh7 $1 {mate} 1-0\n");
  EXPECT_EQ(r.out,
            "in.pgn(3): annotation of \"1. Qhh7\" dropped: a move at list position 126 cannot "
            "carry one\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves_bytes, "\x7F");
  // No entry is stored, neither the $1 nor the comment.
  EXPECT_EQ(games[0].entries, strings{});
}

TEST_F(Import, TagsBetweenMovesBelongToTheGame) {
  // A tag line between e4 and e5 is a tag of this game: its Round joins the source.
  const run_result r = import_text(dir, "[Event \"E\"]\n1. e4\n[Round \"2\"]\ne5 1-0\n", {"-q"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].source, "E (2)");
  EXPECT_EQ(games[0].moves, "e4 e5");
}

// Tag lines of names other than the 36 known ones.
TEST_F(Import, UnknownTagsAreTagLinesWithoutMeaning) {
  // PlyCount before Event still belongs to game A. A name with '_', a value holding ']', and
  // EventType are read as tag lines and leave no field.
  const std::string text =
      "[PlyCount \"3\"]\n[Event \"A\"]\n[Opening_2 \"x\"]\n[White \"Aldo\"]\n[Z \"]\"]\n"
      "\n1. e4 1-0\n\n"
      "[Event \"B\"]\n[Black \"Berg\"]\n[EventType \"swiss\"]\n\n1. d4 0-1\n";
  const run_result r = import_text(dir, text, {"-q"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].source, "A");
  EXPECT_EQ(games[0].players, "Aldo");
  EXPECT_EQ(games[0].result, 2);
  EXPECT_EQ(games[1].source, "B");
  // Without a White tag the players read back with '?' before Black.
  EXPECT_EQ(games[1].players, "?-Berg");
  EXPECT_EQ(games[1].result, 0);
}

TEST_F(Import, UnknownTagInsideAVariation) {
  // An unknown tag line inside an open variation is still a header in the middle of the game.
  const run_result r =
      import_text(dir, "[Event \"A\"]\n1. e4 (1. d4\n[Custom \"x\"]\n) 1-0\n", {"-q"});
  EXPECT_EQ(r.out, "in.pgn(3): header in middle of game!\n");
  EXPECT_EQ(read_games(dir.file("games")).size(), 0u);
}

TEST_F(Import, IgnoreErrorsResumesAtAnUnknownTagLine) {
  // A fails, and -I takes up at the Source line, an unknown tag, so the next game starts there and
  // B is read.
  const run_result r =
      import_text(dir, "[Event \"A\"]\n1. Ke2 e5 1-0\n[Source \"db\"]\n[Event \"B\"]\n1. e4 1-0\n",
                  {"-q", "-I"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "in.pgn(2): illegal piece move \"1. Ke2\"");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  // The stored source is B alone; the Source tag adds nothing.
  EXPECT_EQ(games[0].source, "B");
}

TEST_F(Import, NearMissesAreNotTagLines) {
  // Each line breaks one rule of a tag line, so it is read as movetext, where '[' is a stray
  // character.
  const strings near_misses = {
      " [Event \"x\"]",  // not at the beginning of the line
      "[Event\t\"x\"]",  // tab after the name
      "[Event \"x\"",    // no "]"
      "[Ev-ent \"x\"]",  // "-" in the name
      "[ \"x\"]",        // no name
  };
  for (const std::string& line : near_misses) {
    // Each near miss sits between e4 and e5 of a single game.
    const run_result r = import_text(dir, "[Event \"A\"]\n1. e4\n" + line + "\ne5 1-0\n", {"-q"});
    EXPECT_EQ(r.out, "in.pgn(3): spurious character '['\n") << line;
    EXPECT_EQ(read_games(dir.file("games")).size(), 0u);
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

TEST_F(Import, ByteOrderMarkAndCrLf) {
  // A byte order mark before the first tag and CR LF line ends, also inside a comment.
  const run_result r = import_text(
      dir, "\xEF\xBB\xBF[Event \"First\"]\r\n[Site \"S\"]\r\n\r\n1. e4 {a\r\nb} e5 1-0\r\n",
      {"-q"});
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].source, "First, S");
  // The CR LF inside the comment is read as one blank.
  EXPECT_EQ(games[0].entries, strings{"0,0,0:a b"});
}

TEST_F(Import, DamagedFiles) {
  // Two whole games come before each kind of damage.
  const std::string good = "[Event \"A\"]\n1. e4 e5 2. Nf3 1-0\n[Event \"B\"]\n1. d4 d5 0-1\n";
  // Truncated in the middle of the third game.
  run_result r = import_text(dir, good + "[Event \"C\"]\n1. c4 e5 2. N", {"-q"}, "cut");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "in.pgn(6): spurious character 'N'\n");
  EXPECT_EQ(read_games(dir.file("cut")).size(), 2u);

  // Truncated inside a tag line: no tag line, a stray "[" ends nothing yet.
  r = import_text(dir, good + "[Event \"C", {"-q"}, "cut2");
  // The half tag line at the end of the file ends the run without a message, keeping the two
  // games.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_games(dir.file("cut2")).size(), 2u);

  // A comment longer than the scanner's window is read whole and cut to three
  // lines like any other.
  r = import_text(dir, good + "[Event \"C\"]\n1. e4 {" + std::string(3000, 'x') + "} 1-0\n", {"-q"},
                  "huge");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> huge = read_games(dir.file("huge"));
  ASSERT_EQ(huge.size(), 3u);
  const std::string x78(78, 'x');
  // 3000 letters beyond the window are kept to three lines of 78, like any other comment.
  EXPECT_EQ(huge[2].entries, strings{"0,0,0:" + x78 + "/" + x78 + "/" + x78});
  // The index of "huge" holds three games, and its first four bytes are compared as written.
  EXPECT_EQ(read_file(dir.file("huge.cbi")).substr(0, 4), std::string("\0\0\0\4", 4));

  // A long comment that fits is cut to three lines.
  std::string long_comment;
  // 300 words "ab", each followed by a blank.
  for (int i = 0; i < 300; ++i) long_comment += "ab ";
  r = import_text(dir, good + "[Event \"C\"]\n1. e4 {" + long_comment + "} 1-0\n", {"-q"}, "long");
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("long"));
  ASSERT_EQ(games.size(), 3u);
  ASSERT_EQ(games[2].entries.size(), 1u);
  // A line holds 26 words: 26 × 2 + 25 = 77, and a 27th would make 80, over 78. Three such lines
  // and two '/' give 3 × 77 + 2.
  EXPECT_EQ(games[2].entries[0].size(), std::string("0,0,0:").size() + 3 * 77 + 2);
}

// Where the scanner stops the run ends at once with status 1, also with -I
// and without its closing lines; the games before stay stored and counted.
TEST_F(Import, ScannerStopsTheRun) {
  // Game A is stored before the scanner stops. In one case an Event value of 2040 letters stops
  // it; in the other, 3000 blanks after "1." do.
  const std::string good = "[Event \"A\"]\n1. e4 e5 1-0\n";
  const std::string overflow = "fatal error - scanner input buffer overflow\n";
  const std::string cases[] = {
      good + "[Event \"" + std::string(2040, 'v') + "\"]\n1. e4 1-0\n",
      good + "[Event \"B\"]\n1." + std::string(3000, ' ') + "e4 1-0\n",
  };
  for (const std::string& pgn : cases) {
    const run_result r = import_text(dir, pgn, {"-q", "-I"});
    EXPECT_EQ(r.status, 1);
    // The only output is the scanner's message, although -q and -I are given.
    EXPECT_EQ(r.out, overflow);
    EXPECT_EQ(read_games(dir.file("games")).size(), 1u);
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

// A comment of any length is read; a "{" never closed, however much text
// follows it, fails its game at the line where it opened, and -I goes on at
// the next tag line.
TEST_F(Import, LongAndUnclosedComments) {
  const std::string good = "[Event \"A\"]\n1. e4 e5 1-0\n";
  const std::string broken = "in.pgn(4): broken comment (unmatched braces ?)\n";
  const std::string next = "[Event \"C\"]\n1. d4 1-0\n";
  // Each case holds the file, the options, the expected status, output without the banner, and the
  // sources read back in order.
  const struct {
    std::string pgn;
    std::vector<std::string> options;
    int status;
    std::string out;
    std::vector<std::string> sources;
  } cases[] = {
      {good + "[Event \"B\"]\n1. e4 {" + std::string(2045, 'c') + "} 1-0\n",
       {"-q", "-I"},
       0,
       "",
       {"A", "B"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(100000, 'c') + "} 1-0\n" + next,
       {"-q"},
       0,
       "",
       {"A", "B", "C"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(5000, 'c'), {"-q", "-I"}, 0, broken, {"A"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(1900, 'c'), {"-q", "-I"}, 0, broken, {"A"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(5000, ' ') + "\n" + next,
       {"-q", "-I"},
       0,
       broken,
       {"A", "C"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(5000, ' ') + "\n" + next,
       {"-q"},
       1,
       broken,
       {"A"}},
      {good + "[Event \"B\"]\n1. e4 {" + std::string(5000, ' ') + "\n" + next,
       {"-I"},
       0,
       "creating database games\n" + broken + "game: 3\n2 games stored, 1 skipped\n",
       {"A", "C"}},
  };
  // Each case begins with a new database, since the loop removes both files after reading.
  for (const auto& c : cases) {
    const run_result r = import_text(dir, c.pgn, c.options);
    EXPECT_EQ(r.status, c.status) << c.pgn.substr(0, 60);
    EXPECT_EQ(without_banner(r.out), c.out) << c.pgn.substr(0, 60);
    std::vector<std::string> sources;
    for (const read_game& g : read_games(dir.file("games"))) sources.push_back(g.source);
    // The comments of 2045 and 100000 letters are read and their games stored. A '{' left open to
    // the end of the file, after 5000 or 1900 letters, fails B. After 5000 blanks and a newline,
    // -I takes up at C, while without -I the run ends with status 1.
    EXPECT_EQ(sources, c.sources) << c.pgn.substr(0, 60);
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

// A text cut to fit is stored without the blanks that would end it, so the
// export and a second import give the same bytes: whatever the cut lands on.
TEST_F(Import, CutTextsReadBackTheSameAfterAnExport) {
  // Nine Site texts of 52 letters, each with two blanks at positions 40 to 48. Each White is a
  // name of that same length plus " Xy".
  std::string pgn;
  for (int blank = 40; blank <= 48; ++blank) {
    std::string site(52, 's');
    site[static_cast<std::size_t>(blank)] = ' ';
    site[static_cast<std::size_t>(blank) + 1] = ' ';
    // With the limit of 47, the cuts fall before, on or after the blanks. A blank at 46 makes the
    // Site 46 letters plus a blank, and White 46 letters plus a blank; both are stored as the 46
    // letters alone.
    pgn += "[Site \"" + site + "\"]\n[White \"" +
           std::string(static_cast<std::size_t>(blank), 'w') +
           " Xy\"]\n[Black \"B\"]\n\n1. e4 1-0\n\n";
  }
  ASSERT_EQ(import_text(dir, pgn, {"-q"}, "first").status, 0);
  // The first database is exported to back.pgn and imported again as "second".
  ASSERT_EQ(run_rktext(dir, {"-e", "-q", "-u", "back.pgn", "first"}).status, 0);
  ASSERT_EQ(run_rktext(dir, {"-i", "-q", "back.pgn", "second"}).status, 0);
  // Both files of the second database equal the first's byte for byte.
  EXPECT_EQ(read_file(dir.file("second.cbf")), read_file(dir.file("first.cbf")));
  EXPECT_EQ(read_file(dir.file("second.cbi")), read_file(dir.file("first.cbi")));
  for (const read_game& g : read_games(dir.file("first"))) {
    // No stored text ends in a blank.
    EXPECT_NE(g.source.back(), ' ') << g.source;
    EXPECT_NE(g.players.back(), ' ') << g.players;
  }
}

// The closing lines: what was cut to fit the database, counted over the
// games stored, and what became of the games. With -q only what was cut, as
// a warning on standard error.
TEST_F(Import, ClosingLinesCountCutsAndGames) {
  std::string words;  // 300 words, more than three lines of 78 characters
  for (int i = 0; i < 300; ++i) words += "ab ";
  const std::string a78(78, 'a');
  // Three lines of 78 letters joined by single blanks fit exactly, so the case with " x" after
  // them is cut.
  const std::string full = a78 + " " + a78 + " " + a78;  // exactly three lines
  const std::string name60(60, 'n');
  // A 47-letter name fits the text limit, and 60 letters are cut.
  const std::string name47(47, 'n');
  const std::string create = "creating database games\n";
  // The singular wording for one game; two cut games read "2 games with comments".
  const std::string comments1 = "1 game with comments over 3 lines of 78 characters";
  // Each case holds the file, the options, the status, the output without the banner and the
  // standard error. Kinds of cut join with ", " on one line. The ECO codes of set-up games get a
  // line of their own. $11 and $22 are folded, while $8, $9, $146 and an invalid $200 count as
  // dropped. The line of stored and skipped games appears with -I. A stopped run ends with the
  // stop line and status 1. Cuts in games outside -r go uncounted.
  const struct {
    std::string pgn;
    std::vector<std::string> options;
    int status;
    std::string out;  // without the banner
    std::string err = "";
  } cases[] = {
      // Nothing cut: the closing lines are as they always were.
      {"[Event \"A\"]\n1. e4 {" + full + "} 1-0\n", {}, 0, create + "game: 1\n"},
      {"[White \"" + name47 + "\"]\n1. e4 1-0\n", {}, 0, create + "game: 1\n"},
      {"[Event \"A\"]\n1. e4 {" + full + " x} 1-0\n",
       {},
       0,
       create + "game: 1\ncut to fit the database: " + comments1 + "\n"},
      {"[Event \"A\"]\n{" + words + "} 1. e4 1-0\n",
       {},
       0,
       create + "game: 1\ncut to fit the database: " + comments1 + "\n"},
      // Two cut comments in one game, and a comment longer than the scanner's window.
      {"[Event \"A\"]\n1. e4 {" + words + "} e5 {" + words + "} 1-0\n[Event \"B\"]\n1. d4 {" +
           std::string(20000, 'w') + "} 1-0\n",
       {},
       0,
       create + "game: 2\n" +
           "cut to fit the database: 2 games with comments over 3 lines of 78 characters\n"},
      {"[White \"" + name60 + "\"]\n1. e4 1-0\n",
       {},
       0,
       create + "game: 1\ncut to fit the database: 1 text over 47 characters\n"},
      {"[White \"" + name60 + "\"]\n[Event \"" + name60 + "\"]\n1. e4 1-0\n",
       {},
       0,
       create + "game: 1\ncut to fit the database: 2 texts over 47 characters\n"},
      {"[Event \"A\"]\n" + long_game(185, true) + "\n", {"-E"}, 0, create + "game: 1\n"},
      {"[White \"" + name60 + "\"]\n1. Nf3 {" + words + "} " + long_game(185, true).substr(7) +
           "\n",
       {},
       0,
       create + "in.pgn(24): warning: main-line exceeds 180 moves; truncating\n" +
           "game: 1\ncut to fit the database: " + comments1 +
           ", 1 text over 47 characters, 1 line over 180 moves\n"},
      // A set-up game's ECO code cannot be stored; a game from the initial
      // position keeps its code, and a set-up game without one is not counted.
      {"[ECO \"B20\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n1. e4 1-0\n"
       "[ECO \"C20\"]\n1. e4 1-0\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n1. e4 1-0\n"
       "[ECO \"A00\"]\n[FEN \"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1\"]\n1. d4 1-0\n",
       {},
       0,
       create + "game: 4\nECO codes of 2 set-up games cannot be stored\n"},
      // Cuts not stored are not counted: -s, -S, a game outside -r, a failing game.
      {"[Event \"A\"]\n1. e4 {" + words + "} 1-0\n", {"-s"}, 0, create + "game: 1\n"},
      {"[Event \"A\"]\n1. e4 (1. d4 {" + words + "}) 1-0\n", {"-S"}, 0, create + "game: 1\n"},
      {"[Event \"A\"]\n1. e4 {" + words + "} 1-0\n[Event \"B\"]\n1. d4 1-0\n",
       {"-r", "2-2"},
       0,
       create + "game: 2\n"},
      {"[Event \"A\"]\n1. e4 {" + words + "} & 1-0\n[Event \"B\"]\n1. d4 1-0\n",
       {"-I"},
       0,
       create + "in.pgn(2): spurious character '&'\ngame: 2\n1 game stored, 1 skipped\n"},
      // -q prints none of the closing lines on standard output; a cut is
      // still told, on standard error.
      {"[Event \"A\"]\n1. e4 {" + words + "} 1-0\n",
       {"-q"},
       0,
       "",
       "warning: cut to fit the database: " + comments1 + "\n"},
      {"[Event \"A\"]\n" + long_game(185, true) + "\n",
       {"-q"},
       0,
       "",
       "warning: cut to fit the database: 1 line over 180 moves\n"},
      {"[Event \"A\"]\n1. e4 1-0\n", {"-q"}, 0, ""},
      // NAGs stored as another of their symbol, and NAGs without a symbol; a
      // common NAG beyond the table is named. Not counted where -S strips.
      {"[Event \"A\"]\n1. e4 $11 e5 $8 2. Nf3 $9 Nc6 $22 3. Bb5 $146 a6 $1 $14 1-0\n",
       {},
       0,
       create + "in.pgn(2): warning: NAG \"$146\" (novelty) cannot be stored; dropping it\n" +
           "game: 1\ncut to fit the database: 2 NAGs folded into others, 3 NAGs dropped\n"},
      {"[Event \"A\"]\n1. e4 $12 e5 $200 1-0\n",
       {"-q"},
       0,
       "in.pgn(2): invalid NAG \"$200\"\n",
       "warning: cut to fit the database: 1 NAG folded into another, 1 NAG dropped\n"},
      {"[Event \"A\"]\n1. e4 (1. d4 $11 $9 $146) 1-0\n",
       {"-S"},
       0,
       create + "in.pgn(2): warning: NAG \"$146\" (novelty) cannot be stored; dropping it\n" +
           "game: 1\n"},
      // -t counts what would be stored.
      {"[Event \"A\"]\n1. e4 {" + words + "} 1-0\n",
       {"-t", "-I"},
       0,
       create + "game: 1\ncut to fit the database: " + comments1 +
           "\n1 game would be stored, 0 skipped\n"},
      // Games outside -r are neither stored nor skipped.
      {"[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n1. d4 1-0\n[Event \"C\"]\n1. c4 1-0\n",
       {"-I", "-r", "2-2"},
       0,
       create + "game: 3\n1 game stored, 0 skipped\n"},
      // A game the end of the file cuts short is skipped with -I; without -I
      // the file was read to its end.
      {"[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n1. d4 d5\n",
       {"-I"},
       0,
       create + "in.pgn(5): end of file in the middle of a game; game not stored\ngame: 1\n"
                "1 game stored, 1 skipped\n"},
      // Without -I a failing game stops the run.
      {"[Event \"A\"]\n1. e4 1-0\n[Event \"B\"]\n1. d4 & 1-0\n[Event \"C\"]\n1. c4 1-0\n",
       {},
       1,
       create + "in.pgn(4): spurious character '&'\ngame: 1\n"
                "import stopped at game 2: 1 game stored, the rest of in.pgn not read\n"},
      {"[Event \"A\"]\n1. e4 {" + words + "} 1-0\n[Event \"B\"]\n1. d4 & 1-0\n",
       {"-r", "2-5"},
       1,
       create + "in.pgn(4): spurious character '&'\ngame: 1\n"
                "import stopped at game 2: 0 games stored, the rest of in.pgn not read\n"},
  };
  for (const auto& c : cases) {
    // Each case begins with a new database and compares both output streams.
    const run_result r = import_text(dir, c.pgn, c.options);
    EXPECT_EQ(r.status, c.status) << c.pgn.substr(0, 80);
    EXPECT_EQ(without_banner(r.out), c.out) << c.pgn.substr(0, 80);
    EXPECT_EQ(r.err, c.err) << c.pgn.substr(0, 80);
    std::remove(dir.file("games.cbf").c_str());
    std::remove(dir.file("games.cbi").c_str());
  }
}

TEST_F(Import, ReadFailureEndsTheRun) {
  // Reading a directory fails.
  const run_result r = run_rktext(dir, {"-i", "-q", "-I", ".", "games"});
  // The read failure ends the run with status 1, even with -I.
  EXPECT_EQ(r.status, 1);
  // The scanner's own message is all that is printed.
  EXPECT_EQ(r.out, "read() in flex scanner failed\n");
  // No game was read, so the database holds none.
  EXPECT_EQ(read_games(dir.file("games")).size(), 0u);
}

TEST_F(Import, DamagedFilesWithIgnoreErrors) {
  const std::string text =
      "[Event \"A\"]\n1. e4 1-0\n"
      "[Event \"B\"]\n1. e4 { never closed 1-0\n"
      "[Event \"C\"]\n1. e4 1-0\n";
  // The "{" without "}" swallows nothing: it is a stray character, and the
  // import goes on at the next tag line.
  const run_result r = import_text(dir, text, {"-I"});
  EXPECT_EQ(without_banner(r.out),
            "creating database games\n"
            "in.pgn(4): broken comment (unmatched braces ?)\n"
            "game: 3\n2 games stored, 1 skipped\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 2u);
  // The second stored game is C, read from the tag line after the broken comment.
  EXPECT_EQ(games[1].source, "C");
}

}  // namespace
