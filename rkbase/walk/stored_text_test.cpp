#include "rkbase/walk/stored_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "rkbase/walk/translate.h"

namespace {

std::string stored(const std::string& in) {
  std::string out(stored_text_growth * in.size() + 1, '\x01');
  const std::size_t n = stored_from_text(in.c_str(), out.data(), out.size());
  EXPECT_EQ(out[n], '\0') << in;
  EXPECT_EQ(std::strlen(out.c_str()), n) << in;
  out.resize(n);
  return out;
}

struct text_case {
  std::string in;
  std::string out;
};

TEST(StoredText, LettersOfTheStoredSetBecomeTheirBytes) {
  const text_case cases[] = {
      {"Fernández, José", "Fern\xA0ndez, Jos\x82"},
      {"Müller, Jürgen", "M\x81ller, J\x81rgen"},
      {"Torneo Ñandú",
       "Torneo \xA5"
       "and\xA3"},
      {"Très bien", "Tr\x8As bien"},
      {"Straße",
       "Stra\xE1"
       "e"},
      // Every accented letter the stored set has, in byte order.
      {"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜáíóúñÑß",
       "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
       "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1"},
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
  EXPECT_STREQ(translate_cstring(stored("Fernández, José").c_str(), text_set::plain).c_str(),
               "Fernandez, Jose");
  EXPECT_STREQ(translate_cstring(stored("Müller, Jürgen").c_str(), text_set::plain).c_str(),
               "Mueller, Juergen");
  EXPECT_STREQ(translate_cstring(stored("Ñandú Straße").c_str(), text_set::plain).c_str(),
               "Nandu Strasse");
}

// The same letter as UTF-8 and as a Latin-1 byte gives the same stored byte,
// and the stored byte reads back as that letter.
TEST(StoredText, Utf8AndLatin1AgreeOnEveryStoredLetter) {
  for (const stored_letter& l : stored_letters) {
    const std::string utf8 = {static_cast<char>(0xC0 | (l.code >> 6)),
                              static_cast<char>(0x80 | (l.code & 0x3F))};
    const std::string latin1(1, static_cast<char>(l.code));
    const std::string byte(1, static_cast<char>(l.byte));
    EXPECT_EQ(stored(utf8), byte) << l.byte;
    EXPECT_EQ(stored("x" + latin1 + "x"), "x" + byte + "x") << l.byte;
    const std::string text = translate_cstring(byte.c_str(), text_set::plain).c_str();
    ASSERT_FALSE(text.empty()) << l.byte;
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[0])) && text.back() != ' ')
        << l.byte << " reads " << text;
  }
}

TEST(StoredText, OtherLatinLettersBecomePlainLetters) {
  const text_case cases[] = {
      {"čłøØãšžýőńğşıĐđ", "cloOaszyongsiDd"},
      {"þÞðœŒĳ", "thThdoeOEij"},
      {"Ștefănescu, Ț.", "Stefanescu, T."},
      {"ÀÁÂÃÈÊËÌÍÎÏÒÓÔÕÙÚÛÝŸ", "AAAAEEEIIIIOOOOUUUYY"},
      // Vietnamese, pinyin, letters with dots below, a capital sharp s.
      {"Lê Quang Liêm, Nguyễn Ngọc Trường Sơn", "L\x88 Quang Li\x88m, Nguyen Ngoc Truong Son"},
      {"Lǚ ǅ Ṭ ẞ", "Lu ? T SS"},
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
}

// A combining mark is dropped: the letter typed before it stays.
TEST(StoredText, CombiningMarksAreDropped) {
  const text_case cases[] = {
      {"Jose\u0301", "Jose"},
      {"C\u030Cech", "Cech"},
      {"\u0301a", "a"},
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
}

// Cyrillic by BGN/PCGN (Russian, with the letters of the other languages),
// Greek by ELOT 743; a capital's text of several letters is all upper-case
// beside another capital.
TEST(StoredText, CyrillicAndGreekAreTransliterated) {
  const text_case cases[] = {
      {"Карякин, Сергей", "Karyakin, Sergey"},
      {"Ян Непомнящий", "Yan Nepomnyashchiy"},
      {"Гарри Каспаров", "Garri Kasparov"},
      {"Щербаков, Шахматы", "Shcherbakov, Shakhmaty"},
      {"Жуков Цой Чигорин Юсупов", "Zhukov Tsoy Chigorin Yusupov"},
      // е and ё: ye and yë at the start of a word and after a vowel, й, ъ, ь.
      {"Евгений Алексеев", "Yevgeniy Alekseyev"},
      {"Васильев Подъезд", "Vasilyev Podyezd"},
      {"Соловьёв Пётр Ёлкин", "Solovy\x89v P\x89tr Yelkin"},
      {"Эльяна Мышь", "Elyana Mysh"},  // э e, soft sign left out, ы y
      // Capitals: all upper-case beside another capital.
      {"КАРЯКИН ЩУКИН ШАХ Щ.", "KARYAKIN SHCHUKIN SHAKH Shch."},
      // Ukrainian, Belarusian, Serbian and Macedonian letters.
      {"Іванчук Їжак Євген Ґудзь", "Ivanchuk Yizhak Yevgen Gudz"},
      {"Ўладзімір", "Wladzimir"},
      {"Ђукић Љубојевић Његош Џаја Јовановић", "Dukic Ljubojevic Njegosh Dzaja Jovanovic"},
      {"Ѓорѓи Ќосе Ѕвезда", "Gjorgji Kjose Dzvezda"},
      // Greek by ELOT 743: γ before γ ξ χ is n; αυ ευ ηυ are av ev iv or af ef
      // if; ου is ou.
      {"Ευάγγελος Ελευθέριος", "Evangelos Eleftherios"},
      {"Παύλος Αυτοκίνητο Ηύρα", "Pavlos Aftokinito Ivra"},
      {"Κουτσούκος Χατζής Ψαρράς Θεοδωρόπουλος", "Koutsoukos Chatzis Psarras Theodoropoulos"},
      {"Σφίγξ Άγχος ΘΕΟΣ", "Sfinx Anchos THEOS"},
      {"ευ άυλος ευϋ", "ef aylos evy"},  // υ with a diaeresis, or after an accent, is y
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
}

// The notes count the letters transliterated and the characters written as
// "?", and only those that were written.
TEST(StoredText, NotesCountTransliteratedAndUnknownCharacters) {
  const struct {
    std::string in;
    int transliterated;
    int unknown;
  } cases[] = {
      {"Müller, čech", 0, 0}, {"Ян", 2, 0},     {"王 vs Ян", 2, 1},
      {"a😀b?", 0, 1},         {"Сергей", 6, 0}, {"", 0, 0},
      {"Jose\u0301 ễ", 0, 0}, {"Ελλάδα", 6, 0}, {"\xD7", 0, 1},  // Latin-1 ×
  };
  for (const auto& c : cases) {
    stored_text_notes notes;
    std::string out(stored_text_growth * c.in.size() + 1, '\0');
    stored_from_text(c.in.c_str(), out.data(), out.size(), &notes);
    EXPECT_EQ(notes.transliterated, c.transliterated) << c.in;
    EXPECT_EQ(notes.unknown, c.unknown) << c.in;
  }
  stored_text_notes notes{1, 1};
  char two[3];
  stored_from_text("ЯнЯ王", two, sizeof two, &notes);  // "Ya" only: the rest does not fit
  EXPECT_STREQ(two, "Ya");
  EXPECT_EQ(notes.transliterated, 2);  // added to what the notes held
  EXPECT_EQ(notes.unknown, 1);
}

TEST(StoredText, OtherCharactersBecomeQuestionMarks) {
  const text_case cases[] = {
      {"王 vs 李", "? vs ?"},
      {"a😀b", "a?b"},                      // 4-byte sequence
      {"\xF0\x90\x80\x80", "?"},           // U+10000, the first 4-byte code point
      {"\xF4\x8F\xBF\xBF", "?"},           // U+10FFFF, the last
      {"½ × ÷ – “x” €", "? ? ? ? ?x? ?"},  // signs and punctuation
      {"\u0531\u0580\u0578\u0576\u0575\u0561\u0576", "???????"},  // Armenian
      {"a\xC2\xA0"
       "b",
       "a?b"},  // no-break space
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
}

TEST(StoredText, TextThatIsNotUtf8IsLatin1) {
  const text_case cases[] = {
      {"Fern\xE1ndez, Jos\xE9", "Fern\xA0ndez, Jos\x82"},
      {"M\xFCller \xC4\xD6\xDC\xDF", "M\x81ller \x8E\x99\x9A\xE1"},
      {"\xDE\xFE\xD0\xF0\xD8\xF8", "ThthDdOo"},
      {"\xD7\xF7\xA0\xA9\xBF", "?????"},  // signs, no-break space, ©, ¿
      {"\x80\x8A\x9F", "???"},            // C1 controls
      // Not UTF-8: the whole text is read as Latin-1, so the valid pair
      // C3 A9 before the broken sequence gives two characters.
      {"\xC3\xA9t\xE9", "A?t\x82"},
      {"Jos\xC3", "JosA"},                 // sequence cut by the end
      {"\xE2\x82", "\x83?"},               // 3-byte sequence cut short
      {"\xF0\x9F\x98", "d??"},             // 4-byte sequence cut short
      {"\xC0\xAF", "A?"},                  // overlong "/"
      {"\xE0\x80\xAF", "\x85??"},          // overlong "/" in three bytes
      {"\xED\xA0\x80", "\xA1??"},          // a surrogate
      {"\xF4\x90\x80\x80", "\x93???"},     // above U+10FFFF
      {"\xF5\x80\x80\x80", "o???"},        // no lead byte F5 in UTF-8
      {"\xA9", "?"},                       // lone continuation byte
      {"caf\xC3\xA9 \xFF", "cafA? \x98"},  // valid pair and ÿ: not UTF-8 as a whole
  };
  for (const text_case& c : cases) EXPECT_EQ(stored(c.in), c.out) << c.in;
}

TEST(StoredText, AsciiIsUnchanged) {
  std::string ascii;
  for (int c = 1; c < 128; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(stored(ascii), ascii);
  EXPECT_EQ(stored(""), "");
}

// No input byte gives more than two stored bytes, and none gives the bytes
// that end stored lines (254) and comment entries (255).
TEST(StoredText, EveryLatin1ByteFitsTheGrowthAndAvoidsSeparators) {
  for (int b = 128; b < 256; ++b) {
    const std::string out = stored(std::string(1, static_cast<char>(b)));
    EXPECT_GE(out.size(), 1u) << b;
    EXPECT_LE(out.size(), stored_text_growth) << b;
    EXPECT_EQ(out.find_first_of("\xFE\xFF"), std::string::npos) << b;
  }
  for (char32_t code = 0x80; code < 0x800; ++code) {
    const std::string utf8 = {static_cast<char>(0xC0 | (code >> 6)),
                              static_cast<char>(0x80 | (code & 0x3F))};
    const std::string out = stored(utf8);
    // Only a combining mark and the Cyrillic hard and soft signs write nothing.
    const bool silent = (code >= 0x300 && code < 0x370) || code == U'\u042A' || code == U'\u042C' ||
                        code == U'\u044A' || code == U'\u044C';
    EXPECT_EQ(out.empty(), silent) << static_cast<unsigned>(code);
    EXPECT_LE(out.size(), stored_text_growth * utf8.size()) << static_cast<unsigned>(code);
    EXPECT_EQ(out.find_first_of("\xFE\xFF"), std::string::npos) << static_cast<unsigned>(code);
  }
}

// Every buffer size gets a whole-character prefix of the full text, and no
// byte is written at or past out_size.
TEST(StoredText, OutputNeverPassesTheBuffer) {
  const std::string inputs[] = {"Fern\xE1ndez \xFE\xFEx", "aþœb王c😀"};
  for (const std::string& in : inputs) {
    const std::string full = stored(in);
    for (std::size_t size = 0; size <= full.size() + 2; ++size) {
      char buffer[64];
      std::memset(buffer, '#', sizeof buffer);
      const std::size_t n = stored_from_text(in.c_str(), buffer, size);
      for (std::size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << size;
      if (size == 0) {
        EXPECT_EQ(n, 0u);
        continue;
      }
      EXPECT_LT(n, size);
      EXPECT_EQ(buffer[n], '\0');
      EXPECT_EQ(std::string(buffer, n), full.substr(0, n)) << size;
      // Cut only before a character that does not fit whole: "th" is never halved.
      const std::size_t more = size - 1 - n;
      EXPECT_TRUE(n == full.size() || more < 2) << size;
    }
  }
  char one = '#';
  EXPECT_EQ(stored_from_text("\xFE", &one, 1), 0u);  // þ as Latin-1 is "th"
  EXPECT_EQ(one, '\0');
  char two[2] = {'#', '#'};
  EXPECT_EQ(stored_from_text("\xFE", two, 2), 0u);  // not half of "th"
  EXPECT_EQ(two[0], '\0');
}

}  // namespace
