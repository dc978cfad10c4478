#include "rktext/pgn_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

struct tok {
  int code;
  std::string text;
  uint32_t line;
  bool operator==(const tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const tok& t) {
  os << "{" << t.code << ", \"";
  for (unsigned char c : t.text) {
    if (c >= 32 && c < 127)
      os << c;
    else
      os << "\\x" << std::hex << int{c} << std::dec;
  }
  return os << "\", " << t.line << "}";
}

// A stray character on the given line.
tok S(unsigned char c, uint32_t line = 1) {
  return {c, std::string(1, static_cast<char>(c)), line};
}

FILE* text_file(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Every token of the input with its text and the line number after it was
// scanned, up to the end of the file; *last_line gets line_number at the end.
std::vector<tok> scan(const std::string& bytes, uint32_t* last_line = nullptr) {
  FILE* f = text_file(bytes);
  auto s = std::make_unique<pgn_scanner>();
  pgn_scan_start(*s, f, "t.pgn");
  std::vector<tok> out;
  for (int code = pgn_lex(*s); code != tok_end; code = pgn_lex(*s)) {
    out.push_back({code, std::string(s->token_text, static_cast<std::size_t>(s->token_length)),
                   s->line_number});
    if (out.size() > bytes.size()) break;  // a scanner that stops consuming input
  }
  EXPECT_EQ(pgn_lex(*s), tok_end) << "the end of the file is returned again";
  EXPECT_STREQ(s->token_text, "");
  if (last_line) *last_line = s->line_number;
  std::fclose(f);
  return out;
}

struct scan_case {
  std::string input;
  std::vector<tok> tokens;
};

void check_cases(const std::vector<scan_case>& cases) {
  for (const scan_case& c : cases) EXPECT_EQ(scan(c.input), c.tokens) << "input: " << c.input;
}

TEST(PgnScan, MoveShapes) {
  check_cases({
      {"e4", {{356, "e4", 1}}},
      {"e8=Q e8Q b1N", {{357, "e8=Q", 1}, {357, "e8Q", 1}, {357, "b1N", 1}}},
      {"exd5 eXd5 ed5", {{358, "exd5", 1}, {358, "eXd5", 1}, {358, "ed5", 1}}},
      {"exd8=N ed8R bxa1Q", {{359, "exd8=N", 1}, {359, "ed8R", 1}, {359, "bxa1Q", 1}}},
      {"Nf3 Pe4 Ke1", {{360, "Nf3", 1}, {360, "Pe4", 1}, {360, "Ke1", 1}}},
      {"Nbd7", {{361, "Nbd7", 1}}},
      {"R1a3", {{362, "R1a3", 1}}},
      {"Ng1f3", {{363, "Ng1f3", 1}}},
      {"Nxe5 BXc6", {{364, "Nxe5", 1}, {364, "BXc6", 1}}},
      {"Ndxe5", {{365, "Ndxe5", 1}}},
      {"R1xa3", {{366, "R1xa3", 1}}},
      {"Qh4xe1", {{367, "Qh4xe1", 1}}},
      {"O-O 0-0 o-o", {{368, "O-O", 1}, {368, "0-0", 1}, {368, "o-o", 1}}},
      {"O-O-O 0-0-0 o-o-o", {{369, "O-O-O", 1}, {369, "0-0-0", 1}, {369, "o-o-o", 1}}},
      // Longest match: the longer shape wins over the move it starts with.
      {"bb5 Bb5 e8Qf", {{358, "bb5", 1}, {360, "Bb5", 1}, {357, "e8Q", 1}, S('f')}},
      // Near misses fall back to the longest shape that does match.
      {"e8=q", {{356, "e8", 1}, S('='), S('q')}},
      {"exd5e.p.", {{358, "exd5", 1}, S('e'), S('.'), S('p'), S('.')}},
      {"O-O-", {{368, "O-O", 1}, S('-')}},
      {"e9 i4 nf3 Nf",
       {S('e'), {350, "9 ", 1}, S('i'), {350, "4 ", 1}, S('n'), {356, "f3", 1}, S('N'), S('f')}},
      {"Nf3+!? e4# e4!!? d5?! c4??",
       {{360, "Nf3", 1},
        {380, "+", 1},
        {384, "!?", 1},
        {356, "e4", 1},
        {381, "#", 1},
        {356, "e4", 1},
        {386, "!!", 1},
        {383, "?", 1},
        {356, "d5", 1},
        {385, "?!", 1},
        {356, "c4", 1},
        {387, "??", 1}}},
      {"a3! h6?", {{356, "a3", 1}, {382, "!", 1}, {356, "h6", 1}, {383, "?", 1}}},
  });
}

TEST(PgnScan, MoveNumbers) {
  check_cases({
      {"12.e4", {{350, "12.", 1}, {356, "e4", 1}}},
      {"12 e4", {{350, "12 ", 1}, {356, "e4", 1}}},
      {"7", {{350, "7", 1}}},
      {"0.", {{350, "0.", 1}}},
      {"12...e5", {{351, "12...", 1}, {356, "e5", 1}}},
      {"12 ...", {{351, "12 ...", 1}}},
      {"12. ..", {{351, "12. ..", 1}}},
      {"12\t.\t....", {{351, "12\t.\t....", 1}}},
      {"12\t.\t.....", {{351, "12\t.\t....", 1}, S('.')}},
      {"12..", {{350, "12.", 1}, S('.')}},
      {"12....", {{351, "12...", 1}, S('.')}},
      {"12. .. ..", {{351, "12. ..", 1}, S('.'), S('.')}},
  });
}

TEST(PgnScan, ResultsAndNags) {
  check_cases({
      {"1-0 1:0", {{400, "1-0", 1}, {400, "1:0", 1}}},
      {"0-1 0:1", {{401, "0-1", 1}, {401, "0:1", 1}}},
      {"*", {{402, "*", 1}}},
      {"1/2 1/2-1/2 1/2:1/2 draw",
       {{403, "1/2", 1}, {403, "1/2-1/2", 1}, {403, "1/2:1/2", 1}, {403, "draw", 1}}},
      {"Draw", {S('D'), S('r'), S('a'), S('w')}},
      {"DRAW", {S('D'), S('R'), S('A'), S('W')}},
      {"1/2-", {{403, "1/2", 1}, S('-')}},
      {"1-", {{350, "1", 1}, S('-')}},
      {"$1 $139 e4$14", {{388, "$1", 1}, {388, "$139", 1}, {356, "e4", 1}, {388, "$14", 1}}},
      {"$ 1", {S('$'), {350, "1", 1}}},
      {"( e4 )", {{421, "(", 1}, {356, "e4", 1}, {422, ")", 1}}},
  });
}

TEST(PgnScan, CommentsAndLines) {
  check_cases({
      {"{a good move}", {{420, " a good move ", 1}}},
      // Line feeds inside count and become blanks; the one after counts when scanned.
      {"{one\ntwo\nthree}\ne4", {{420, " one two three ", 3}, {356, "e4", 4}}},
      {"{a {b}", {{420, " a  b ", 1}}},
      {"{a;b%c}", {{420, " a;b%c ", 1}}},
      {"{caf\xE9}", {{420, " caf\xE9 ", 1}}},
      // An unclosed brace near the end of the file is a stray character.
      {"{ab", {S('{'), S('a'), S('b')}},
      {"e4 ; rest e5 {\nNf3", {{356, "e4", 1}, {360, "Nf3", 2}}},
      {"e4;x\ne5", {{356, "e4", 1}, {356, "e5", 2}}},
      {"e4 ;no line feed at the end", {{356, "e4", 1}}},
      {"%escape e4\ne5\n%", {{356, "e5", 2}}},
      {"\xEF\xBB\xBF%escape\ne5", {{356, "e5", 2}}},
      {"e4 %x", {{356, "e4", 1}, S('%'), S('x')}},
      {"\n\n\t e4 \n", {{356, "e4", 3}}},
  });
}

TEST(PgnScan, StrayCharacters) {
  check_cases({
      {"@", {S('@')}},
      {"\x80\xFF", {S(0x80), S(0xFF)}},
      {"e4\xE9", {{356, "e4", 1}, S(0xE9)}},
      // NUL must not read as the end of the file.
      {"e4\0e5"s, {{356, "e4", 1}, {tok_nul, "\0"s, 1}, {356, "e5", 1}}},
      {"{a\0b}"s, {S('{'), S('a'), {tok_nul, "\0"s, 1}, S('b'), S('}')}},
      {"\v\f", {S('\v'), S('\f')}},
  });
}

TEST(PgnScan, CarriageReturns) {
  check_cases({
      {"e4\r\ne5\r\n", {{356, "e4", 1}, {356, "e5", 2}}},
      {"e4\re5", {{356, "e4", 1}, S('\r'), {356, "e5", 1}}},
      {"e4\r\r\ne5", {{356, "e4", 1}, S('\r'), {356, "e5", 2}}},
      {"{a\r\nb}\r\ne4", {{420, " a b ", 2}, {356, "e4", 3}}},
      {"{a\rb}", {{420, " a\rb ", 1}}},
      {"; comment\r\ne4", {{356, "e4", 2}}},
      {"e4\r", {{356, "e4", 1}, S('\r')}},
  });
  uint32_t last = 0;
  scan("[Event \"x\"]\r\n\r\n1. e4\r\n", &last);
  EXPECT_EQ(last, 4u);
}

TEST(PgnScan, TagLines) {
  check_cases({
      {"[Event \"Open\"]\n", {{300, "[Event \"Open\"]", 1}}},
      {"[Mode \"x\"]\r\n", {{335, "[Mode \"x\"]", 1}}},
      {"[WhiteElo \"2400\"]\n[White \"A\"]\n",
       {{309, "[WhiteElo \"2400\"]", 1}, {304, "[White \"A\"]", 2}}},
      // Any other name is a tag line with a code of its own, lower case too.
      {"[PlyCount \"9\"]\n[event \"x\"]\n[x_1 ]\n",
       {{336, "[PlyCount \"9\"]", 1}, {336, "[event \"x\"]", 2}, {336, "[x_1 ]", 3}}},
      // The whole line is the token, whatever follows the first "]".
      {"[Event  \"a]b\"] ; c\n", {{300, "[Event  \"a]b\"] ; c", 1}}},
      {"[Site \"M\xFCnchen\"]\n", {{301, "[Site \"M\xFCnchen\"]", 1}}},
      {"e4\n[Result \"*\"]\ne5", {{356, "e4", 1}, {306, "[Result \"*\"]", 2}, {356, "e5", 3}}},
      {"{c}\n[FEN \"x\"]\n", {{420, " c ", 1}, {332, "[FEN \"x\"]", 2}}},
      {";x\n[ECO \"B17\"]\n", {{325, "[ECO \"B17\"]", 2}}},
      // A byte-order mark at the start of the file is skipped.
      {"\xEF\xBB\xBF[Event \"x\"]\n", {{300, "[Event \"x\"]", 1}}},
      {"\xEF\xBB\xBF"
       "e4",
       {{356, "e4", 1}}},
  });
}

TEST(PgnScan, NearMissTagLines) {
  // None of these is a tag line: the "[" comes back as a stray character.
  const std::vector<tok> mode = {S('['), S('M'), S('o'), S('d'), S('e')};
  auto with = [&](std::vector<tok> rest) {
    std::vector<tok> all = mode;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  check_cases({
      {"[Mode\t*]\n", with({{402, "*", 1}, S(']')})},
      {"[Mode *\n", with({{402, "*", 1}})},
      {"[Mode*]\n", with({{402, "*", 1}, S(']')})},
      {"[Mode *]", with({{402, "*", 1}, S(']')})},
      {"[Mode *]\r", with({{402, "*", 1}, S(']'), S('\r')})},
      {"[Mode *]\0\n"s, with({{402, "*", 1}, S(']'), {tok_nul, "\0"s, 1}})},
      {" [Mode *]\n", with({{402, "*", 1}, S(']')})},
      {"e4 [Mode *]\n",
       {{356, "e4", 1}, S('['), S('M'), S('o'), S('d'), S('e'), {402, "*", 1}, S(']')}},
      {"[ Mode *]\n", {S('['), S('M'), S('o'), S('d'), S('e'), {402, "*", 1}, S(']')}},
      {"\xEF\xBB[Mode *]\n",
       {S(0xEF), S(0xBB), S('['), S('M'), S('o'), S('d'), S('e'), {402, "*", 1}, S(']')}},
      {"e4\xEF\xBB\xBF", {{356, "e4", 1}, S(0xEF), S(0xBB), S(0xBF)}},
  });
}

TEST(PgnScan, EveryKnownTagName) {
  for (std::size_t i = 0; i < pgn_tag_names.size(); ++i) {
    std::string line = "[" + std::string(pgn_tag_names[i]) + " \"v\"]";
    EXPECT_EQ(scan(line + "\n"), std::vector<tok>({{300 + static_cast<int>(i), line, 1}}));
  }
  EXPECT_EQ(pgn_tag_names[4], "White");
  EXPECT_EQ(pgn_tag_names[25], "ECO");
  EXPECT_EQ(pgn_tag_names[32], "FEN");
  EXPECT_EQ(pgn_tag_names[34], "Annotator");
  EXPECT_TRUE(is_tag_token(336));
  EXPECT_FALSE(is_tag_token(337));
  EXPECT_FALSE(is_tag_token(299));
}

// The input is read in pieces: tokens, CR LF pairs and the byte-order mark
// must come out the same wherever a piece ends.
TEST(PgnScan, TokensAcrossPieceBoundaries) {
  const std::string tail = "[Event \"x\"]\r\n{a\r\nb} 12... O-O-O 1/2-1/2\r\n";
  for (bool mark : {false, true}) {
    for (int offset : {1000, 2030, 3060, 4090, 5110, 63460, 64490, 65510, 66530}) {
      for (int shift = 0; shift < 40; ++shift) {
        int filler = offset + shift - (mark ? 3 : 0);
        // A ";" line of the filler's length ends just before the tail.
        std::string input =
            (mark ? "\xEF\xBB\xBF" : "") + (";" + std::string(filler - 2, 'x')) + "\n" + tail;
        uint32_t last = 0;
        std::vector<tok> expect = {{300, "[Event \"x\"]", 2},
                                   {420, " a b ", 4},
                                   {351, "12...", 4},
                                   {369, "O-O-O", 4},
                                   {403, "1/2-1/2", 4}};
        ASSERT_EQ(scan(input, &last), expect) << "filler " << filler << " mark " << mark;
        ASSERT_EQ(last, 5u);
      }
    }
  }
}

TEST(PgnScan, LongGameKeepsCountingLines) {
  std::string input;
  std::vector<tok> expect;
  for (int n = 1; n <= 3000; ++n) {
    std::string number = std::to_string(n) + ".";
    input += number + " Nf3 {c} Ng1\r\n";
    uint32_t line = static_cast<uint32_t>(n);
    expect.push_back({350, number, line});
    expect.push_back({360, "Nf3", line});
    expect.push_back({420, " c ", line});
    expect.push_back({360, "Ng1", line});
  }
  uint32_t last = 0;
  EXPECT_EQ(scan(input, &last), expect);
  EXPECT_EQ(last, 3001u);
}

TEST(PgnScan, LongestTokensThatFit) {
  std::string comment = "{" + std::string(pgn_token_limit - 3, 'c') + "}";  // 2046 characters
  std::vector<tok> got = scan(comment + " e4");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, tok_comment);
  EXPECT_EQ(got[0].text.size(), 2046u);
  EXPECT_EQ(got[1], (tok{356, "e4", 1}));

  std::string tag = "[Event \"" + std::string(pgn_token_limit - 11, 'v') + "\"]";  // 2046
  ASSERT_EQ(tag.size(), 2046u);
  EXPECT_EQ(scan(tag + "\ne4"), std::vector<tok>({{300, tag, 1}, {356, "e4", 2}}));

  // Skipped text has no limit: white space, ";" comments and "%" lines.
  std::string skipped = std::string(5000, ' ') + ";" + std::string(5000, 'x') + "\n%" +
                        std::string(5000, 'y') + "\ne4";
  EXPECT_EQ(scan(skipped), std::vector<tok>({{356, "e4", 3}}));
}

// The codes up to the first that stops the scanner, which must then be
// returned again with an empty text; nothing may be printed.
std::vector<int> scan_to_stop(const std::string& bytes) {
  FILE* f = text_file(bytes);
  auto s = std::make_unique<pgn_scanner>();
  pgn_scan_start(*s, f, "t.pgn");
  std::vector<int> codes;
  testing::internal::CaptureStdout();
  for (int code = pgn_lex(*s); code != tok_end; code = pgn_lex(*s)) {
    codes.push_back(code);
    if (code == tok_too_long || code == tok_read_error) {
      EXPECT_EQ(pgn_lex(*s), code) << "a stopped scanner stays stopped";
      EXPECT_STREQ(s->token_text, "");
      EXPECT_EQ(s->token_length, 0);
      break;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::fclose(f);
  return codes;
}

TEST(PgnScan, TokenTooLong) {
  std::string tag = "[Event \"" + std::string(pgn_token_limit - 10, 'v') + "\"]";  // 2047
  EXPECT_EQ(scan_to_stop(tag + "\n"), std::vector<int>({tok_too_long}));
  EXPECT_EQ(scan_to_stop("1." + std::string(3000, ' ') + "e4"), std::vector<int>({tok_too_long}));
  // An unclosed brace with little text behind it is only a stray character.
  std::vector<int> stray(2001, 'c');
  stray[0] = '{';
  EXPECT_EQ(scan_to_stop("{" + std::string(2000, 'c')), stray);
}

// A comment longer than the window is read whole: its lines counted, its
// white space runs made one blank, its text cut to what token_text holds.
TEST(PgnScan, LongComments) {
  const int room = pgn_token_limit - 1;
  const std::string c2045(2045, 'c');
  std::string words;  // 3000 words of "ab": 9000 characters, 1000 lines
  for (int i = 0; i < 3000; ++i) words += i % 3 == 2 ? "ab\n" : "ab ";
  std::string words_text;  // what token_text holds of it
  for (int i = 0; i < 3000; ++i) words_text += " ab";
  words_text.resize(static_cast<std::size_t>(room));
  struct long_case {
    std::string pgn;
    std::vector<tok> tokens;  // the tokens before e5, which ends every case
    bool cut;                 // token_cut after the comment
  };
  const std::vector<long_case> cases = {
      // 2047 characters with its braces: one more than a window.
      // The closing blank does not fit, and loses nothing.
      {"{" + c2045 + "} e5", {{tok_comment, " " + c2045, 1}}, false},
      {"{" + std::string(5000, 'c') + "}\ne5", {{tok_comment, " " + c2045, 1}}, true},
      {"{ " + std::string(2044, 'c') + "  \n\n  } e5",
       {{tok_comment, " " + std::string(2044, 'c') + " ", 3}},
       false},
      {"{" + words + "} e5", {{tok_comment, words_text, 1001}}, true},
      // Blanks only behind what fits: nothing is lost.
      {"{" + c2045 + std::string(3000, ' ') + "} e5", {{tok_comment, " " + c2045, 1}}, false},
  };
  for (const long_case& c : cases) {
    FILE* f = text_file(c.pgn);
    auto s = std::make_unique<pgn_scanner>();
    pgn_scan_start(*s, f, "t.pgn");
    for (const tok& expected : c.tokens) {
      const int code = pgn_lex(*s);
      EXPECT_EQ((tok{code, std::string(s->token_text, static_cast<std::size_t>(s->token_length)),
                     s->line_number}),
                expected);
      EXPECT_EQ(s->token_cut, c.cut);
    }
    EXPECT_EQ(pgn_lex(*s), 356);
    EXPECT_FALSE(s->token_cut);
    EXPECT_EQ(pgn_lex(*s), tok_end);
    std::fclose(f);
  }
}

// A "{" never closed is a stray character wherever the end of the input (or
// a NUL) lies, reported on its own line; scanning goes on behind it.
TEST(PgnScan, UnclosedBraceInALongFile) {
  const std::string tail = "\n[Event \"B\"]\n" + std::string(3000, ' ') + "e5";
  std::vector<tok> got = scan("e4\n{ x" + tail);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].code, 356);
  EXPECT_EQ(got[1], S('{', 2));
  EXPECT_EQ(got[2], S('x', 2));
  EXPECT_EQ(got[3].code, tok_tag_first);
  EXPECT_EQ(got[4], (tok{356, "e5", 4}));
  // The same behind a NUL, with the next comment closed.
  got = scan("{" + std::string(3000, 'c') + std::string(1, '\0') + "{ok}");
  ASSERT_EQ(got.size(), 3003u);
  EXPECT_EQ(got[0], S('{'));
  EXPECT_EQ(got[3001].code, tok_nul);
  EXPECT_EQ(got[3002], (tok{tok_comment, " ok ", 1}));
  // Many unclosed braces are each a stray character.
  got = scan(std::string(100000, '{'));
  ASSERT_EQ(got.size(), 100000u);
  EXPECT_EQ(got.back(), S('{'));
}

// Coordinate moves and null moves: tokens of their own when reading
// leniently; read strictly, the tokens they always were, each noting what the
// lenient reading makes at its place.
TEST(PgnScan, LenientTokens) {
  struct lenient_case {
    std::string pgn;
    std::vector<tok> lenient;  // the tokens read leniently
    std::vector<tok> strict;   // the tokens read strictly
    // lenient_code and lenient_text after each strict token.
    std::vector<std::pair<int, std::string>> noted;
  };
  const int e4 = san_token(shape_pawn_move);
  const std::vector<lenient_case> cases = {
      {"e2e4 g1f3+",
       {{tok_coord_move, "e2e4", 1}, {tok_coord_move, "g1f3", 1}, {tok_check, "+", 1}},
       {{e4, "e2", 1}, {e4, "e4", 1}, {e4, "g1", 1}, {e4, "f3", 1}, {tok_check, "+", 1}},
       {{tok_coord_move, "e2e4"}, {}, {tok_coord_move, "g1f3"}, {}, {}}},
      {"e7e8q e7e8N",
       {{tok_coord_move, "e7e8q", 1}, {tok_coord_move, "e7e8N", 1}},
       {{e4, "e7", 1},
        {e4, "e8", 1},
        S('q'),
        {e4, "e7", 1},
        {san_token(shape_pawn_promotion), "e8N", 1}},
       {{tok_coord_move, "e7e8q"}, {}, {}, {tok_coord_move, "e7e8N"}, {}}},
      {"-- Z0",
       {{tok_null_move, "--", 1}, {tok_null_move, "Z0", 1}},
       {S('-'), S('-'), S('Z'), {tok_white_number, "0", 1}},
       {{tok_null_move, "--"}, {}, {tok_null_move, "Z0"}, {}}},
      // What no lenient token covers stays as it is.
      {"e4 exd5 Nb1c3 0-0 - Z",
       {{e4, "e4", 1},
        {san_token(shape_pawn_capture), "exd5", 1},
        {san_token(shape_piece_move_square), "Nb1c3", 1},
        {san_token(shape_castle_king), "0-0", 1},
        S('-'),
        S('Z')},
       {{e4, "e4", 1},
        {san_token(shape_pawn_capture), "exd5", 1},
        {san_token(shape_piece_move_square), "Nb1c3", 1},
        {san_token(shape_castle_king), "0-0", 1},
        S('-'),
        S('Z')},
       {{}, {}, {}, {}, {}, {}}},
  };
  for (const lenient_case& c : cases) {
    for (const bool lenient : {true, false}) {
      FILE* f = text_file(c.pgn);
      auto s = std::make_unique<pgn_scanner>();
      pgn_scan_start(*s, f, "t.pgn", lenient);
      const std::vector<tok>& want = lenient ? c.lenient : c.strict;
      for (std::size_t i = 0; i < want.size(); ++i) {
        const int code = pgn_lex(*s);
        EXPECT_EQ((tok{code, std::string(s->token_text, static_cast<std::size_t>(s->token_length)),
                       s->line_number}),
                  want[i])
            << c.pgn << (lenient ? " leniently" : " strictly");
        const std::pair<int, std::string> none;
        EXPECT_EQ(std::make_pair(s->lenient_code, std::string(s->lenient_text)),
                  lenient ? none : c.noted[i])
            << c.pgn << " token " << i;
      }
      EXPECT_EQ(pgn_lex(*s), tok_end) << c.pgn;
      EXPECT_EQ(s->lenient_code, 0);
      std::fclose(f);
    }
  }
}

// Code, text and lenient note of every token of bytes, read strictly or
// leniently.
std::vector<std::string> token_notes(const std::string& bytes, bool lenient) {
  FILE* f = text_file(bytes);
  auto s = std::make_unique<pgn_scanner>();
  pgn_scan_start(*s, f, "t.pgn", lenient);
  std::vector<std::string> out;
  for (int code = pgn_lex(*s); code != tok_end && out.size() <= bytes.size(); code = pgn_lex(*s))
    out.push_back(std::to_string(code) + " " +
                  std::string(s->token_text, static_cast<std::size_t>(s->token_length)) + " " +
                  std::to_string(s->lenient_code) + " " + s->lenient_text);
  std::fclose(f);
  return out;
}

// Texts that begin alike and end differently, each followed by every kind
// of character that may end a token: in one file each gives the tokens it
// gives in a file of its own, whatever came before it.
TEST(PgnScan, TokensDoNotDependOnTheTextsBefore) {
  const std::vector<std::string> words = {
      "e8",     "e8=Q",   "e8Q",  "e8=",   "e8=K", "e2e4",  "e2e4q",   "e2e4k",   "exd5",   "exd",
      "ed5",    "exd8=N", "b1N",  "Nf3",   "Nf3!", "Nf3!?", "Nf",      "Ng1f3",   "Qh4xe1", "Qh4x",
      "1-0",    "1-",     "1:0",  "0-1",   "1/2",  "1/2-1", "1/2-1/2", "1/2:1/2", "draw",   "dra",
      "drawn",  "O-O",    "O-O-", "O-O-O", "o-o",  "0-0-0", "--",      "Z0",      "12.",    "12...",
      "12 ...", "$14",    "$",    "e4!!",  "e4??", "e4?!",  "R1a3",    "Rxa",     "Kd1xd2", "h8=P",
  };
  const std::vector<std::string> ends = {" ",  "\n", "+",   "#", "!", "?", ")", "(", "{c}",
                                         "\t", "",   "\0"s, "x", "=", "-", "9", ".", "\xFC"};
  for (const bool lenient : {false, true}) {
    std::string all;
    std::vector<std::string> expect;
    for (const std::string& end : ends)
      for (const std::string& word : words) {
        // A blank keeps an empty end from joining the word to the next one.
        const std::string text = word + end + " ";
        all += text;
        const std::vector<std::string> alone = token_notes(text, lenient);
        expect.insert(expect.end(), alone.begin(), alone.end());
      }
    EXPECT_EQ(token_notes(all, lenient), expect) << (lenient ? "leniently" : "strictly");
  }
}

// What one token says: code, text, line, cut, and the lenient note.
std::string token_note(const pgn_scanner& s, int code) {
  return std::to_string(code) + " " +
         std::string(s.token_text, static_cast<std::size_t>(s.token_length)) + " " +
         std::to_string(s.line_number) + (s.token_cut ? " cut " : " whole ") +
         std::to_string(s.lenient_code) + " " + s.lenient_text;
}

// Two scanners read at once in one thread, a token of each in turn: each
// gives the tokens it gives alone. One reads leniently and the other
// strictly, so that what one has learnt of a text cannot leak into the other;
// both inputs are longer than the buffer, so that each refills its own, and
// hold a comment longer than a window, so that each grows its own.
TEST(PgnScan, TwoScannersAtOnce) {
  std::string a;
  std::string b;
  for (int i = 0; i < 2000; ++i) {
    a.append("[Event \"A").append(std::to_string(i));
    a.append("\"]\n1. e2e4 e5 2. Nf3 -- {c\nd} 1-0\n");
    b.append("1. d4 d5 2. c4 e2e4 -- e7e6 Z0 $1 ; x\r\n%skip\r\n(Nc3)\r\n");
    if (i == 1000) {
      a.append("{").append(5000, 'a').append("}\n");
      b.append("{").append(3000, 'b').append(" ").append(3000, 'c').append("}\n");
    }
  }
  ASSERT_GT(a.size(), static_cast<std::size_t>(pgn_scan_buffer_size));
  ASSERT_GT(b.size(), static_cast<std::size_t>(pgn_scan_buffer_size));
  for (const bool a_lenient : {true, false}) {
    const std::vector<std::string> a_alone = [&] {
      std::vector<std::string> out;
      FILE* f = text_file(a);
      auto s = std::make_unique<pgn_scanner>();
      pgn_scan_start(*s, f, "a.pgn", a_lenient);
      for (int code = pgn_lex(*s); code != tok_end; code = pgn_lex(*s))
        out.push_back(token_note(*s, code));
      std::fclose(f);
      return out;
    }();
    const std::vector<std::string> b_alone = [&] {
      std::vector<std::string> out;
      FILE* f = text_file(b);
      auto s = std::make_unique<pgn_scanner>();
      pgn_scan_start(*s, f, "b.pgn", !a_lenient);
      for (int code = pgn_lex(*s); code != tok_end; code = pgn_lex(*s))
        out.push_back(token_note(*s, code));
      std::fclose(f);
      return out;
    }();
    // The texts read alone differ, lenient tokens and notes included.
    ASSERT_NE(a_alone, b_alone);

    FILE* fa = text_file(a);
    FILE* fb = text_file(b);
    auto sa = std::make_unique<pgn_scanner>();
    auto sb = std::make_unique<pgn_scanner>();
    pgn_scan_start(*sa, fa, "a.pgn", a_lenient);
    pgn_scan_start(*sb, fb, "b.pgn", !a_lenient);
    std::vector<std::string> a_together;
    std::vector<std::string> b_together;
    bool a_over = false;
    bool b_over = false;
    while (!(a_over && b_over) && a_together.size() <= a.size()) {
      if (!a_over) {
        const int code = pgn_lex(*sa);
        a_over = code == tok_end;
        if (!a_over) a_together.push_back(token_note(*sa, code));
      }
      if (!b_over) {
        const int code = pgn_lex(*sb);
        b_over = code == tok_end;
        if (!b_over) b_together.push_back(token_note(*sb, code));
      }
    }
    EXPECT_EQ(a_together, a_alone) << (a_lenient ? "a lenient" : "b lenient");
    EXPECT_EQ(b_together, b_alone) << (a_lenient ? "a lenient" : "b lenient");
    EXPECT_STREQ(pgn_scan_place(*sa).file_name, "a.pgn");
    EXPECT_EQ(pgn_scan_place(*sb).line,
              static_cast<uint32_t>(std::count(b.begin(), b.end(), '\n')) + 1);
    std::fclose(fa);
    std::fclose(fb);
  }
}

TEST(PgnScan, ReadFailure) {
  FILE* dir = std::fopen(".", "r");  // reading a directory fails
  ASSERT_NE(dir, nullptr);
  auto s = std::make_unique<pgn_scanner>();
  pgn_scan_start(*s, dir, ".");
  EXPECT_EQ(pgn_lex(*s), tok_read_error);
  EXPECT_EQ(pgn_lex(*s), tok_read_error);
  EXPECT_EQ(s->token_length, 0);
  std::fclose(dir);
}

}  // namespace
