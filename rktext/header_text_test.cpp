// The pieces of a game's header: round, annotator, White and Black, and tag
// values with their escapes and the names rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rktext/capture_text.h"
#include "rkbase/runtime/log.h"
#include "rkbase/walk/players.h"
#include "rktext/tag_value.h"

namespace {

struct split_case {
  const char* text;
  const char* white;  // null: none
  const char* black;
};

TEST(SplitPlayers, DividerRules) {
  const split_case cases[] = {
      {"Aldo,J-Berg,A", "Aldo,J", "Berg,A"},
      // The comma after the first hyphen: the second hyphen divides.
      {"Cole-Dane,B-Eyre,C", "Cole-Dane,B", "Eyre,C"},
      {"Cole-Dane,B-Eyre-Fox,C", "Cole-Dane,B", "Eyre-Fox,C"},
      // No comma, or the first hyphen after the first comma: the first divides.
      {"Cole-Dane-Eyre", "Cole", "Dane-Eyre"},
      {"Aldo,J-Berg-Cole", "Aldo,J", "Berg-Cole"},
      {"Aldo - Berg", "Aldo ", " Berg"},
      {"Aldo", "Aldo", nullptr},
      {"-Berg", "", "Berg"},
      {"Aldo-", "Aldo", ""},
      {"", nullptr, nullptr},
  };
  for (const split_case& c : cases) {
    std::string text = c.text;
    char* white = nullptr;
    char* black = nullptr;
    split_players(text.data(), &white, &black);
    if (c.white == nullptr) {
      EXPECT_EQ(white, nullptr) << c.text;
    } else {
      ASSERT_NE(white, nullptr) << c.text;
      EXPECT_STREQ(white, c.white) << c.text;
    }
    if (c.black == nullptr) {
      EXPECT_EQ(black, nullptr) << c.text;
    } else {
      ASSERT_NE(black, nullptr) << c.text;
      EXPECT_STREQ(black, c.black) << c.text;
    }
  }
}

struct take_case {
  const char* text;
  const char* found;  // null: none
  const char* left;   // the text afterwards
};

template <typename F>
void check_take(F take, const take_case& c) {
  std::string text = c.text;
  log_sink sink;
  char* found = take(sink, text.data());
  if (c.found == nullptr)
    EXPECT_EQ(found, nullptr) << c.text;
  else if (found == nullptr)
    ADD_FAILURE() << c.text << ": nothing found";
  else
    EXPECT_STREQ(found, c.found) << c.text;
  EXPECT_STREQ(text.c_str(), c.left) << c.text;
  std::free(found);
}

TEST(TakeRound, DigitsAndFullStopsInBrackets) {
  const take_case cases[] = {
      {"Aldo-Berg (12)", "12", "Aldo-Berg     "},
      {"Event (3.1)", "3.1", "Event      "},
      {"Open (a)", nullptr, "Open (a)"},
      {"Open ()", nullptr, "Open ()"},
      // A bracket that holds anything else is passed over.
      {"Open (a) (4)", "4", "Open (a)    "},
      {"Open (5a) (6)", "6", "Open (5a)    "},
      // Scanning goes on after the character that stopped it.
      {"((7)", nullptr, "((7)"},
      {"Open (8", nullptr, "Open (8"},
      {"Open", nullptr, "Open"},
  };
  for (const take_case& c : cases) check_take(take_round, c);
}

TEST(TakeAnnotator, FirstNonEmptyBrackets) {
  const take_case cases[] = {
      {"Town [Cole,K]", "Cole,K", "Town         "}, {"[Cole,K]", "Cole,K", "        "},
      {"Town [] [Dane]", "Dane", "Town []       "}, {"Town [Cole", nullptr, "Town [Cole"},
      {"Town [] x", nullptr, "Town [] x"},          {"Town (3)", nullptr, "Town (3)"},
  };
  for (const take_case& c : cases) check_take(take_annotator, c);
}

struct value_case {
  const char* value;
  bool names;
  const char* written;
};

TEST(WriteTagValue, EscapesAndNamesRules) {
  const value_case cases[] = {
      {"Aldo,J", true, "Aldo, J."},
      {"Aldo,John", true, "Aldo, John"},
      {"Aldo, J", true, "Aldo, J"},
      {"Van_Ost,A", true, "Van-Ost, A."},
      {"Ter_Ost,A", true, "Ter-Ost, A."},
      {"Aldo,J K", true, "Aldo, J. K"},
      {"Aldo,J.", true, "Aldo, J."},
      {"Aldo", true, "Aldo"},
      {"Aldo,", true, "Aldo,"},
      {"Say \"hi\"", true, "Say \\\"hi\\\""},
      {"a\\b", true, "a\\\\b"},
      {"O\"Neil,K", true, "O\\\"Neil, K."},
      // Without the names rules commas and underscores stay as they are.
      {"Town,Open_A", false, "Town,Open_A"},
      {"Back\\slash \"q\"", false, "Back\\\\slash \\\"q\\\""},
  };
  for (const value_case& c : cases) {
    captured_text out;
    std::string value = c.value;
    write_tag_value(out.file, "[White \"", value.data(), "\"]\n", c.names);
    EXPECT_EQ(out.text(), std::string("[White \"") + c.written + "\"]\n") << c.value;
  }
}

}  // namespace
