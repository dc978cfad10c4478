// rktext -i with accented text: tag values and comments of a UTF-8 or Latin-1
// PGN file are stored in the stored character set, and rktext -e writes them
// back transliterated.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"

namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One game in UTF-8; latin1() gives the same text in Latin-1.
const std::string utf8_game =
    "[Event \"Torneo \xC3\x91"
    "and\xC3\xBA\"]\n"
    "[Site \"R\xC3\xADo\"]\n"
    "[Date \"2024.05.01\"]\n"
    "[Round \"3\"]\n"
    "[White \"Fern\xC3\xA1ndez, Jos\xC3\xA9\"]\n"
    "[Black \"M\xC3\xBCller, J\xC3\xBCrgen\"]\n"
    "[Result \"1-0\"]\n"
    "[Annotator \"Ca\xC3\xB1\x61s, L\"]\n"
    "\n"
    "{D\xC3\xA9"
    "but} 1. e4 {Tr\xC3\xA8s bien} e5 1-0\n";

// Latin-1 of a text holding only ASCII and two-byte UTF-8 letters below U+0100.
std::string latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(((c & 0x03) << 6) | (utf8[i + 1] & 0x3F));
      ++i;
    }
  }
  return out;
}

TEST(ImportCharset, Utf8TextIsStoredInTheStoredSetAndExportedTransliterated) {
  temp_dir dir;
  const run_result r = import_text(dir, utf8_game);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].players, "Fern\xA0ndez,Jos\x82-M\x81ller,J\x81rgen");
  EXPECT_EQ(games[0].source,
            "Torneo \xA5"
            "and\xA3, R\xA1o (3) [Ca\xA4"
            "as,L]");
  EXPECT_EQ(games[0].entries, (std::vector<std::string>{"0,0,0:Tr\x8As bien",
                                                        "0,0,0:D\x82"
                                                        "but"}));

  const run_result e = run_rktext(dir, {"-e", "-q", "out.pgn", "games"});
  EXPECT_EQ(e.status, 0);
  const std::string pgn = file_bytes(dir.file("out.pgn"));
  for (const char* line : {"[Site \"Torneo Nandu, Rio\"]", "[White \"Fernandez, Jose\"]",
                           "[Black \"Mueller, Juergen\"]", "[Annotator \"Canas, L.\"]",
                           "{Debut} 1. e4 {Tres bien} 1... e5 1-0"})
    EXPECT_NE(pgn.find(line), std::string::npos) << line << " in\n" << pgn;
}

TEST(ImportCharset, Latin1FileGivesTheSameDatabaseBytes) {
  temp_dir dir;
  const std::string latin = latin1(utf8_game);
  ASSERT_EQ(latin.find("\xC3"), std::string::npos);
  ASSERT_EQ(import_text(dir, utf8_game, {"-q"}, "utf8", "utf8.pgn").status, 0);
  ASSERT_EQ(import_text(dir, latin, {"-q"}, "latin1", "latin1.pgn").status, 0);
  const std::vector<read_game> games = read_games(dir.file("latin1"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].players, "Fern\xA0ndez,Jos\x82-M\x81ller,J\x81rgen");
  EXPECT_EQ(file_bytes(dir.file("latin1.cbf")), file_bytes(dir.file("utf8.cbf")));
  EXPECT_EQ(file_bytes(dir.file("latin1.cbi")), file_bytes(dir.file("utf8.cbi")));
}

// The 47-character limits count stored bytes: two players whose UTF-8 text
// would be cut fit whole. Letters the stored set lacks become plain ones, and
// characters without a transliteration "?".
TEST(ImportCharset, LimitsCountStoredBytes) {
  temp_dir dir;
  const std::string pgn =
      "[White \"S\xC3\xA1nchez-P\xC3\xA9rez Ib\xC3\xA1\xC3\xB1"
      "ez, Mar\xC3\xAD"
      "a Jos\xC3\xA9\"]\n"
      "[Black \"Str\xC3\xB6m, \xC3\x85sa\"]\n"
      "[Site \"\xC5\x81\xC3\xB3"
      "d\xC5\xBA \xE7\x8E\x8B\"]\n"
      "\n1. d4 {\xF0\x9F\x98\x80 ok} d5 *\n";
  ASSERT_GT(std::string("S\xC3\xA1nchez_P\xC3\xA9rez Ib\xC3\xA1\xC3\xB1"
                        "ez,Mar\xC3\xAD"
                        "a Jos\xC3\xA9-Str\xC3\xB6m,\xC3\x85sa")
                .size(),
            47u);
  const run_result r = import_text(dir, pgn);
  EXPECT_EQ(r.status, 0);
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].players,
            "S\xA0nchez_P\x82rez Ib\xA0\xA4"
            "ez,Mar\xA1"
            "a Jos\x82-Str\x94m,\x8Fsa");
  EXPECT_EQ(games[0].source,
            "L\xA2"
            "dz ?");
  EXPECT_EQ(games[0].entries, std::vector<std::string>{"0,0,0:? ok"});
}

// Cyrillic and Greek tag values and comments are stored transliterated
// (BGN/PCGN, ELOT 743), and the closing lines count the texts that were:
// the players text, the source text and each comment, of the games stored.
TEST(ImportCharset, OtherScriptsAreTransliteratedAndCounted) {
  temp_dir dir;
  const std::string pgn =
      "[Event \"Чемпионат России\"]\n[Site \"Αθήνα\"]\n"
      "[White \"Карякин, Сергей\"]\n[Black \"Непомнящий, Ян\"]\n\n"
      "{Начало} 1. e4 {хорошо} e5 {good} 1-0\n\n"
      "[White \"Aldo\"]\n[Black \"Ёлкин\"]\n\n1. d4 *\n\n"
      "[White \"Aldo\"]\n[Black \"Berg\"]\n\n1. c4 {王} *\n";
  const run_result r = import_text(dir, pgn, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_banner(r.out),
            "creating database games\ngame: 3\n5 texts transliterated to Latin letters\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].players, "Karyakin,Sergey-Nepomnyashchiy,Yan");
  EXPECT_EQ(games[0].source, "Chempionat Rossii, Athina");
  EXPECT_EQ(games[0].entries,
            (std::vector<std::string>{"0,0,0:khorosho", "0,0,0:good", "0,0,0:Nachalo"}));
  EXPECT_EQ(games[1].players, "Aldo-Yelkin");
  EXPECT_EQ(games[2].entries, std::vector<std::string>{"0,0,0:?"});  // no transliteration
  // -q prints no closing lines.
  EXPECT_EQ(import_text(dir, pgn, {"-q"}, "quiet").out, "");
}

}  // namespace
