// The two texts of the stored character set: plain (char_table) and UTF-8
// (char_table_utf8), and the switch between them.
#include "rkbase/walk/translate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rkbase/walk/stored_text.h"

namespace {

// UTF-8 bytes of one code point.
std::string utf8_of(char32_t c) {
  std::string s;
  // Below 0x80 the code point is its own single byte.
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes: a lead 110xxxxx with the top five bits, then 10xxxxxx with the low six; ü
    // (U+00FC) gives 0xC3 0xBC.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes for everything else, the lead 1110xxxx with the top four bits; ♔ (U+2654) gives
    // 0xE2 0x99 0x94. Code points from U+10000 up are not handled.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Number of characters of valid UTF-8 text of code points below U+10000; -1
// when the text is not such UTF-8.
int utf8_characters(std::string_view text) {
  // n grows once per whole character, so an empty text gives 0.
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives how many continuation bytes follow; 9 marks a lead this check refuses (a
    // stray continuation byte or a four-byte lead).
    const std::size_t follow = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 9;
    // The sequence must end inside the text. With follow 0 this can never fire, since i < size.
    if (follow == 9 || i + follow >= text.size()) return -1;
    for (std::size_t k = 1; k <= follow; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    i += follow + 1;
  }
  return n;
}

// The import's reading of text, as stored bytes.
std::string stored(const std::string& text) {
  char out[64];
  // stored_from_text returns the bytes it wrote, so the result may hold embedded zero bytes.
  const std::size_t n = stored_from_text(text.c_str(), out, sizeof out);
  return {out, n};
}

TEST(Translate, EveryStoredLetterIsItsUnicodeLetterAndReadsBackAsItsByte) {
  for (const stored_letter& l : stored_letters) {
    const std::string text(char_table_utf8[l.byte - 128]);
    EXPECT_EQ(text, utf8_of(l.code)) << int{l.byte};
    // The UTF-8 text must come back through the import as the letter's own byte, so the -u output
    // reads back unchanged.
    EXPECT_EQ(stored(text), std::string(1, static_cast<char>(l.byte))) << int{l.byte};
  }
}

TEST(Translate, EveryByteHasUtf8TextLaidOutAsItsPlainText) {
  for (int b = 128; b <= 255; ++b) {
    const std::string_view plain = char_table[b - 128];
    const std::string_view utf8 = char_table_utf8[b - 128];
    // This is an ASSERT because the checks below only make sense for valid text.
    ASSERT_GE(utf8_characters(utf8), 0) << b;
    // Nothing stays nothing, and a symbol keeps the blank after it.
    EXPECT_EQ(utf8.empty(), plain.empty()) << b;
    EXPECT_EQ(utf8.ends_with(' '), plain.ends_with(' ')) << b;
    // A text in plain ASCII is today's text.
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
      // A UTF-8 text with no byte above 0x7F must equal the plain text exactly; 194 gives
      // "<pair-B> " in both tables.
      EXPECT_EQ(utf8, plain) << b;
    }
  }
}

TEST(Translate, Utf8FormsOfLettersFiguresAndSymbols) {
  const struct {
    int byte;
    const char* utf8;
    const char* plain;
  } cases[] = {
      {129, "\u00FC", "ue"},
      {154, "\u00DC", "Ue"},
      {165, "\u00D1", "N"},
      {225, "\u00DF", "ss"},
      {158, "ss", "ss"},
      {156, "#", "#"},
      {171, "\u00BD", "1/2"},
      {172, "\u00BC", "1/4"},
      {177, "\u2654", "K"},
      {178, "\u2655", "Q"},
      {179, "\u2658", "N"},
      {180, "\u2657", "B"},
      {181, "\u2656", "R"},
      {182, "\u2659", "P"},
      {185, "\u00BE ", "3/4 "},
      {187, "\u00B1 ", "+/- "},
      {188, "\u2A72 ", "+/= "},
      {189, "\u221E/= ", "&/= "},
      {190, "\u221E ", "& "},
      {191, "=/\u221E ", "=/& "},
      {192, "\u2A71 ", "=/+ "},
      {193, "\u2213 ", "-/+ "},
      {194, "<pair-B> ", "<pair-B> "},
      {201, "\u25A1 ", "[] "},
      {202, "\u25B3 ", "/\\ "},
      {207, "\u2191 ", "^ "},
      {208, "\u2192 ", "-> "},
      {209, "\u21C6 ", "<-/-> "},
      {213, "\u22A5 ", "_|_ "},
      {215, "\u2299 ", "(.) "},
      {216, "\u2295 ", "(+) "},
      {236, "\u221E ", "& "},
      {241, "\u00B1 ", "+/- "},
      {242, "\u2265 ", ">= "},
      {243, "\u2264 ", "<= "},
      {254, " ", " "},
      {155, "", ""},
      {255, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(char_table_utf8[c.byte - 128], c.utf8) << c.byte;
    EXPECT_EQ(char_table[c.byte - 128], c.plain) << c.byte;
  }
}

TEST(Translate, TheSetChoosesTheTextsAndEachTranslationIsItsOwnValue) {
  // \x81 is ü, \xBB is ±, \x7F is byte 127 (read as byte 202) and \xB1 is the white king.
  const char stored_text[] = "M\x81ller,J\x81rgen \xBB\x7F\xB1";
  const translated_text utf8 = translate_cstring(stored_text, text_set::utf8);
  const translated_text plain = translate_cstring(stored_text, text_set::plain);
  EXPECT_STREQ(utf8.c_str(), "M\u00FCller,J\u00FCrgen \u00B1 \u25B3 \u2654");
  EXPECT_STREQ(plain.c_str(), "Mueller,Juergen +/- /\\ K");
  // size, view() and the terminator must all agree.
  EXPECT_EQ(plain.size, plain.view().size());
  EXPECT_EQ(plain.size, std::strlen(plain.c_str()));
}

TEST(Translate, Utf8TranslationIsCutBeforeATextThatDoesNotFit) {
  // 600 times "ü": 1 200 bytes of UTF-8; the buffer takes 511 whole letters.
  const std::string many(600, '\x81');
  const std::string out(translate_text(many.data(), many.size(), text_set::utf8).view());
  // 1023 bytes are usable and each ü takes two, so 511 letters fill 1022 bytes. The 512th needs
  // two bytes with one left, so the loop stops there.
  EXPECT_EQ(out.size(), (translate_buffer_size - 1) / 2 * 2);
  // Every character is whole, so no letter was split at the cut.
  EXPECT_EQ(utf8_characters(out), static_cast<int>(out.size() / 2));
}

}  // namespace
