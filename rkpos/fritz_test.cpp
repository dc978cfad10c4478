/*
 * Tests the Fritz annotation readers and the pv builder. The three fritz_parse_ functions take the
 * address of a cursor, read one word, move the cursor past it and write slots of an epd_ops (ce,
 * dm, acs), returning -1 when they refuse the word. fritz_comment_text picks the first comment
 * text of a game record, and epd_pv_append grows the pv slot.
 */
#include "rkpos/fritz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/store/game.h"
#include "rkpos/epd_ops.h"

namespace {

// One eval input with its expected return, the ce and dm texts, and the cursor text afterwards; a
// null rest means the cursor must end null.
struct eval_case {
  const char* text;
  int result;
  const char* ce;
  const char* dm;
  const char* rest;  // text at the cursor afterwards
};

}  // namespace

// The decimal point is dropped, not scaled: "+2.5" gives 25 but "+1.00" gives 100. "#N" sets dm N
// and ce 32768 - 2N ("#3" gives 32762; a bare "#" counts as 1 and gives 32766). "-#N" sets ce
// -32767 + 2N with no dm ("-#3" gives -32761). "#0" gives 32768, which reads as -32768 on 16 bits.
TEST(FritzParseEval, NumberAndMateForms) {
  epd_ops ops;
  const eval_case cases[] = {
      {"+0.32 (9/12):", 0, "32", "", " (9/12):"},
      {"-1.05 (9/12):", 0, "-105", "", " (9/12):"},
      {"+2.5 (1/1):", 0, "25", "", " (1/1):"},
      {"  0.00", 0, "0", "", ""},
      {"+1.00 good move", 0, "100", "", " good move"},
      {"#3 (10/14):", 0, "32762", "3", " (10/14):"},
      {"+#3 (10/14):", 0, "32762", "3", " (10/14):"},
      {"-#3 (10/14):", 0, "-32761", "", " (10/14):"},
      {"# (1/1):", 0, "32766", "1", " (1/1):"},
      {"#0 x", 0, "-32768", "0", " x"},
      {"#3", -1, "", "", nullptr},  // a mate number must be ended by a space
      {"#3: (1/1)", -1, "", "", nullptr},
      {"#", -1, "", "", nullptr},
      {"+0,32 (9/12):", -1, "", "", nullptr},
      {"good move", -1, "", "", nullptr},
      {"+ 0.32", -1, "", "", nullptr},
      {"", -1, "", "", nullptr},
  };
  for (const eval_case& c : cases) {
    // Cleared on each pass so that a slot left by the previous case cannot pass for this one.
    epd_ops_clear(ops);
    const char* cursor = c.text;
    EXPECT_EQ(fritz_parse_eval(&cursor, ops), c.result) << c.text;
    EXPECT_STREQ(epd_op_value(ops, op_ce), c.ce) << c.text;
    EXPECT_STREQ(epd_op_value(ops, op_dm), c.dm) << c.text;
    if (c.rest == nullptr) {
      EXPECT_EQ(cursor, nullptr) << c.text;
    } else {
      EXPECT_STREQ(cursor, c.rest) << c.text;
    }
  }
}

TEST(FritzParseEval, HugeNumbersStayInTheirBuffers) {
  epd_ops ops;
  epd_ops_clear(ops);
  // 4294967295 reads as -1, so ce is 32768 + 2 = 32770, which on 16 bits is 32770 - 65536 =
  // -32766.
  const char* cursor = "#4294967295 x";
  EXPECT_EQ(fritz_parse_eval(&cursor, ops), 0);
  EXPECT_STREQ(epd_op_value(ops, op_dm), "-1");      // the number wraps as a 32-bit value
  EXPECT_STREQ(epd_op_value(ops, op_ce), "-32766");  // 32768 - 2N on 16 bits
  cursor = "99999999999.9 x";
  EXPECT_EQ(fritz_parse_eval(&cursor, ops), 0);
  EXPECT_LE(std::string(epd_op_value(ops, op_ce)).size(), 6u);  // a 16-bit value
}

// A depth word is "(a/b)" with digits on both sides. Spaces may come before it and a colon may
// follow it, and the cursor stops after the ")" or ":". A dash, a missing number, missing
// parentheses or blank text are refused with the cursor nulled.
TEST(FritzParseDepth, Forms) {
  struct {
    const char* text;
    const char* rest;
  } cases[] = {
      {" (9/12): e2e4", " e2e4"}, {"(10/14) e2e4", " e2e4"}, {"(9/12)", ""},
      {"(9-12): e2e4", nullptr},  {"(/12): e2e4", nullptr},  {"9/12: e2e4", nullptr},
      {"(9/): e2e4", nullptr},    {"  ", nullptr},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(fritz_parse_depth(&cursor), c.rest ? 0 : -1) << c.text;
    if (c.rest) {
      EXPECT_STREQ(cursor, c.rest) << c.text;
    } else {
      EXPECT_EQ(cursor, nullptr) << c.text;
    }
  }
}

// "(h:m:s)" becomes seconds in acs, with no range checks: 1:02:03 is 3600 + 120 + 3 = 3723, and
// 99:99:99 is 356400 + 5940 + 99 = 362439. A refused word leaves acs empty.
TEST(FritzParseTime, Forms) {
  epd_ops ops;
  struct {
    const char* text;
    const char* acs;  // null: the word is refused
  } cases[] = {
      {" (00:01:23)", "83"},    {"(1:02:03) more", "3723"},
      {"(99:99:99)", "362439"}, {"(00:01:23", nullptr},
      {"(00:01)", nullptr},     {"(-1:00:00)", nullptr},
      {"(00-01-23)", nullptr},  {"", nullptr},
      {"00:01:23", nullptr},
  };
  for (const auto& c : cases) {
    epd_ops_clear(ops);
    const char* cursor = c.text;
    EXPECT_EQ(fritz_parse_time(&cursor, ops), c.acs ? 0 : -1) << c.text;
    EXPECT_STREQ(epd_op_value(ops, op_acs), c.acs ? c.acs : "") << c.text;
  }
}

// An entry starts at a 255 byte, and its text starts five bytes in and runs to the next 255; only
// the first entry is read. A 255 among the four bytes after the mark, an empty text, or a text
// with no closing 255 gives null.
TEST(FritzCommentText, FirstEntryTextOrNone) {
  struct {
    std::vector<uint8_t> data;
    const char* text;  // null: none
  } cases[] = {
      {{255, 0, 0, 0, 0, '+', '1', 255, 0, 0, 0, 0, 'x', 255}, "+1"},
      {{255, 1, 2, 3, 0, 'a', 255}, "a"},
      {{255, 0, 0, 0, 0, 255}, nullptr},         // empty text
      {{255, 0, 0, 255}, nullptr},               // the entry ends before its text
      {{255, 0, 0, 0, 255, 'a', 255}, nullptr},  // ... at its spare byte
      {{255, 0, 0, 0, 0, 'a', 'b'}, nullptr},    // no end mark: never read past the data
      {{255}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    game_rec g{};
    std::vector<uint8_t> data = c.data;
    // Empty data is passed as a null pointer with length 0, as for a game without comments.
    g.comments = data.empty() ? nullptr : data.data();
    g.comments_len = static_cast<uint16_t>(data.size());
    const char* text = fritz_comment_text(&g);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
    }
  }
}

TEST(EpdOps, PvHoldsWholeMovesOnly) {
  epd_ops ops;
  epd_ops_clear(ops);
  int appended = 0;
  while (epd_pv_append(ops, "Nf3") == 0) ++appended;
  const std::string pv = epd_op_value(ops, op_pv);
  EXPECT_EQ(appended, 127);  // 127 * 4 = 508 characters; a 128th would need 512
  EXPECT_EQ(pv.size(), 508u);
  EXPECT_EQ(pv.substr(pv.size() - 4), "Nf3 ");
  // Once a move has not fitted, a shorter one does not slip in after a gap.
  EXPECT_EQ(epd_pv_append(ops, "e4"), -1);
  EXPECT_EQ(std::string(epd_op_value(ops, op_pv)), pv);
  // Clearing also lifts the refusal, so appending works again from an empty pv.
  epd_ops_clear(ops);
  EXPECT_EQ(epd_pv_append(ops, "e4"), 0);
  EXPECT_STREQ(epd_op_value(ops, op_pv), "e4 ");
}
