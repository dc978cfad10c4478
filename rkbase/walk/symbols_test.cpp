/*
 * Checks that stored bytes read back as plain text through translate_text and translate_cstring,
 * with the text cut by the length, by byte 0 or by the buffer size. Also checks that each
 * annotation table gives its texts at both ends and "" past them.
 */
#include "rkbase/walk/symbols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/walk/translate.h"

namespace {

// Copies the view into an owned string so the result can be compared after the call.
std::string translate(const std::vector<uint8_t>& bytes) {
  return std::string(translate_text(bytes.data(), bytes.size(), text_set::plain).view());
}

TEST(Translate, StoredLettersAndSymbols) {
  struct Case {
    std::vector<uint8_t> in;
    std::string out;
  };
  // The length passed is the vector size, so the 'x', 0, 'y' case shows that byte 0 stops reading
  // before the length does.
  const Case cases[] = {
      {{0x47, 0x72, 0x81, 0x6E}, "Gruen"},
      {{0xB3, 'f', '3'}, "Nf3"},                    // figurine knight before a square
      {{127}, "/\\ "},                              // byte 127 ...
      {{202}, "/\\ "},                              // ... and byte 202 read the same
      {{'a', 254, 'b'}, "a b"},                     // stored line break joins the lines
      {{128, 143, 144, 159, 160, 175}, "CAEa>> "},  // ends of the rows, "" included
      {{200, 223}, "<spc.adv.> <dev.adv.> "},       // the longest texts
      {{155, 157, 224, 255}, ""},                   // bytes that produce nothing
      {{'x', 0x00, 'y'}, "x"},                      // byte 0 ends the text
      {{' ', '~', 126}, " ~~"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate(c.in), c.out) << c.out;
}

TEST(Translate, LengthZeroGivesEmptyText) {
  const uint8_t data[] = {'a'};
  EXPECT_STREQ(translate_text(data, 0, text_set::plain).c_str(), "");
  EXPECT_EQ(translate_text(data, 0, text_set::utf8).size, 0u);
  EXPECT_STREQ(translate_cstring("", text_set::plain).c_str(), "");
}

TEST(Translate, LengthCountsInputBytesNotTerminator) {
  const char text[] = "abcdef";
  // Only the first 3 of the 6 bytes are read, even though the terminator lies further on.
  EXPECT_STREQ(translate_text(text, 3, text_set::plain).c_str(), "abc");
  // Byte 254 between the two literals becomes a space, as in the line-break case above.
  EXPECT_STREQ(translate_cstring("Ter_Ost\xFE"
                                 "A",
                                 text_set::plain)
                   .c_str(),
               "Ter_Ost A");
}

TEST(Translate, EveryTableTextFitsElevenCharacters) {
  for (std::size_t i = 0; i < char_table.size(); ++i)
    EXPECT_LE(char_table[i].size(), 11u) << i + 128;
  EXPECT_EQ(char_table.size(), 128u);
}

TEST(Translate, OverLongTextIsCutAtWholeSymbol) {
  const std::size_t room = translate_buffer_size - 1;  // 1023 characters and the terminator

  // 93 symbols of 11 characters fill the buffer exactly.
  std::vector<uint8_t> symbols(200, 200);
  // 93 * 11 = 1023, so only the first 93 of the 200 symbols are taken, and the last one ends
  // exactly at the buffer's end.
  std::string out = translate(symbols);
  EXPECT_EQ(out.size(), room);
  EXPECT_EQ(out.substr(out.size() - 11), "<spc.adv.> ");

  // One letter in front leaves 10 characters after 92 symbols: the 93rd does
  // not fit, and nothing after it is taken either, not even a plain letter.
  std::vector<uint8_t> shifted{'a'};
  shifted.insert(shifted.end(), 92, 200);
  shifted.push_back(200);
  shifted.push_back('b');
  out = translate(shifted);
  // 1 + 92 * 11 = 1013 leaves 10 characters, one short of the 93rd symbol, and the 'b' check shows
  // reading stops there.
  EXPECT_EQ(out.size(), 1u + 92u * 11u);
  EXPECT_EQ(out.back(), ' ');
  EXPECT_EQ(out.find('b'), std::string::npos);

  std::vector<uint8_t> plain(3000, 'x');
  // 3000 plain letters are cut to room, and exactly room letters fit with none lost.
  EXPECT_EQ(translate(plain), std::string(room, 'x'));
  plain.assign(room, 'y');
  EXPECT_EQ(translate(plain), std::string(room, 'y'));
}

TEST(Symbols, TablesAndTheirEnds) {
  struct Case {
    const char* (*fn)(int);
    int code;
    const char* text;
  };
  const Case cases[] = {
      {move_eval_text, 1, "!"},           {move_eval_text, 6, "??"},
      {move_eval_text, 9, "<dev.adv.> "}, {move_eval_text, 0, ""},
      {move_eval_text, 10, ""},           {move_eval_text, -1, ""},
      {position_eval_text, 1, "+- "},     {position_eval_text, 9, "N"},
      {position_eval_text, 15, "[] "},    {position_eval_text, 0, ""},
      {position_eval_text, 16, ""},       {position_eval_text, 255, ""},
      {prefix_symbol_text, 1, "RR "},     {prefix_symbol_text, 3, "/\\ "},
      {prefix_symbol_text, 7, "<H>"},     {prefix_symbol_text, 0, ""},
      {prefix_symbol_text, 8, ""},        {prefix_symbol_text, -7, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.fn(c.code), c.text) << c.code;
}

TEST(Symbols, ResultTexts) {
  // Code 3 masks to 0 and gives "", codes 4..7 mask to 4..7 and divide to 1 ("+- "), and code 8
  // gives 2 ("+/- ").
  const char* const expected[] = {"0-1", "1/2", "1-0", "", "+- ", "+- ", "+- ", "+- ", "+/- "};
  for (int code = 0; code <= 8; ++code) EXPECT_STREQ(result_text(code), expected[code]) << code;
  // Beyond the three results only bits 2..5 count.
  EXPECT_STREQ(result_text(19), "= ");
  // 60 is 0x3C itself and gives 15, while 63 adds only bits 0..1, which the mask drops.
  EXPECT_STREQ(result_text(60), "[] ");
  EXPECT_STREQ(result_text(63), "[] ");
  // 64 and 66 set no bit of 2..5 (66 & 0x3C is 0), so they give "" like code 3, while 255 keeps
  // all four bits and gives 15.
  EXPECT_STREQ(result_text(64), "");
  EXPECT_STREQ(result_text(66), "");
  EXPECT_STREQ(result_text(255), "[] ");
}

}  // namespace
