// Folding for matching: stored texts and typed patterns meet in one form.
#include "rkbase/walk/text_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/runtime/log.h"
#include "rkbase/walk/stored_text.h"

namespace {

std::string fold_of_stored(const std::string& stored) {
  std::string out(fold_growth * stored.size() + 1, '\0');
  out.resize(fold_stored(stored.data(), stored.size(), out.data()));
  return out;
}

std::string fold_of_typed(const char* typed) {
  char out[64];
  log_sink sink;
  const int n = fold_pattern(sink, typed, out, sizeof out);
  return n < 0 ? "<failed>" : std::string(out, static_cast<std::size_t>(n));
}

TEST(TextFold, StoredTexts) {
  const struct {
    std::string stored;
    std::string folded;
  } cases[] = {
      {"M\x81ller,H", "muller,h"},  // ü
      {"M\x9Aller", "muller"},      // Ü
      {"\x8E\x99\x9A", "aou"},      // Ä Ö Ü
      {"Stra\xE1"
       "e",
       "strasse"},           // ß
      {"\x92sop", "aesop"},  // Æ
      {"Nu\xA4"
       "ez",
       "nunez"},                      // ñ
      {"Caf\x82 (12)", "cafe (12)"},  // é; digits and brackets stay
      {"+/- \xBB", "+/_ \xBB"},       // a symbol byte stays itself
      {"MIXED case 123", "mixed case 123"},
      {"Vachier_Lagrave", "vachier_lagrave"},  // a hyphen as stored
      {"Cup-2000 a_b", "cup_2000 a_b"},        // '-' and '_' are one
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_of_stored(c.stored), c.folded) << c.stored;
}

// Every accented letter of the stored set folds to the fold of its Unicode
// letter typed in UTF-8: what a user types finds what the database holds.
TEST(TextFold, EveryStoredLetterMeetsItsTypedForm) {
  for (const stored_letter& l : stored_letters) {
    char utf8[3] = {static_cast<char>(0xC0 | (l.code >> 6)),
                    static_cast<char>(0x80 | (l.code & 0x3F)), '\0'};
    const std::string stored(1, static_cast<char>(l.byte));
    EXPECT_EQ(fold_of_typed(utf8), fold_of_stored(stored)) << int{l.byte};
  }
}

TEST(TextFold, TypedPatterns) {
  const struct {
    const char* typed;
    const char* folded;
  } cases[] = {
      {"M\xC3\xBCller", "muller"},  // UTF-8 ü
      {"M\xFCller", "muller"},      // Latin-1 ü
      {"MULLER", "muller"},
      {"\xC3\x98rsted", "orsted"},  // Ø, not in the stored set: its plain letter
      {"\xC4\x8C"
       "ech",
       "cech"},  // Č (Latin Extended-A)
      {"Kieseritzky", "kieseritzky"},
      {"Vachier-Lagrave", "vachier_lagrave"},  // typed with its hyphen
      {"Vachier_Lagrave", "vachier_lagrave"},
      // Transliterated as the import stores them.
      {"Карякин", "karyakin"},
      {"Ян", "yan"},
      {"Соловьёв", "solovyev"},  // ë is stored, and folds to e
      {"Ευάγγελος", "evangelos"},
      {"Nguyễn", "nguyen"},
      {"a?b", "a?b"},  // a question mark typed is one
  };
  for (const auto& c : cases) EXPECT_EQ(fold_of_typed(c.typed), c.folded) << c.typed;
}

// A character the stored set has no form for: no stored text holds it, so
// the pattern is refused as unstorable rather than folded to "?".
TEST(TextFold, PatternWithAnUnstorableCharacter) {
  const char* typed[] = {"王", "Ян😀", "\u0531", "\xD7"};
  for (const char* t : typed) {
    char out[64];
    log_sink sink;
    EXPECT_EQ(fold_pattern(sink, t, out, sizeof out), fold_unstorable) << t;
  }
}

TEST(TextFold, PatternTooLongForTheBufferFails) {
  char out[4];
  log_sink sink;
  EXPECT_EQ(fold_pattern(sink, "abcdef", out, sizeof out), -1);
  EXPECT_EQ(fold_pattern(sink, "ab", out, sizeof out), -1);  // two bytes may fold to four
  EXPECT_EQ(fold_pattern(sink, "a", out, sizeof out), 1);
}

}  // namespace
