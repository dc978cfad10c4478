/*
 * Checks two helpers on tables of cases. Each normalise_name case edits a copy of its input in
 * place and compares the result with the expected text. Each append_text case builds a field from
 * a start text and checks the returned cut flag, the field's text and the stored length.
 */
#include "rktext/import_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ImportTags, NormaliseName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Aldo, J.", "Aldo,J"},
      {"Cole-Dane, B", "Cole_Dane,B"},
      {"Aldo , J.", "Aldo,J"},
      {"Kasparov, Garry", "Kasparov,Garry"},
      {"Smith, John.", "Smith,John."},
      {"J.", "J."},
      {"AJ.", "AJ."},
      {"Lasker, Ed.", "Lasker,Ed."},
      {"Reti, R.  ", "Reti,R."},
      {"  Van   Ost ,  A.", "Van Ost, A"},
      {"a-b-c, d-e", "a_b_c,d_e"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    // normalise_name may shorten the text in place, so the result is read through c_str up to the
    // new terminator; s.size() keeps the input's length.
    std::string s = in;
    normalise_name(s.data());
    EXPECT_EQ(std::string(s.c_str()), out) << in;
  }
}

TEST(ImportTags, AppendTextKeepsTheLimit) {
  struct append_case {
    std::string start;
    std::string value;  // "null" for no value
    const char* separator;
    char opening;
    char closing;
    std::string text;
    bool cut;  // the result: something did not fit
  };
  // Near text_limit (47) these leave little room: for e45.substr(0, 44) + "Town" with ", " the
  // room is 47 - 44 - 2 = 1, so only "T" is added and the cut is reported.
  const std::string e40(40, 'e');
  const std::string e45(45, 'e');
  // For the 43-character start with " (" and "1", the room is 47 - 43 - 1 - 1 = 2, so "1" and ")"
  // both fit at length 47. With 44 characters the ")" no longer fits, and the case reports a cut.
  const std::vector<append_case> cases = {
      {"", "Aldo,J", "-", 0, 0, "Aldo,J", false},
      {"Aldo,J", "Berg,A", "-", 0, 0, "Aldo,J-Berg,A", false},
      {"Open, Town", "3", " ", '(', ')', "Open, Town (3)", false},
      {"", "3", " ", '(', ')', "(3)", false},
      {e40, std::string(20, 's'), ", ", 0, 0, e40 + ", sssss", true},
      {e45, "Town", ", ", 0, 0, e45, true},
      {e45.substr(0, 44), "Town", ", ", 0, 0, e45.substr(0, 44) + ", T", true},
      {e45, "3", " ", '(', ')', e45, true},
      {e45.substr(0, 44), "12", " ", '(', ')', e45.substr(0, 44) + " (1", true},
      {e45.substr(0, 44), "1", " ", '(', ')', e45.substr(0, 44) + " (1", true},
      {e45.substr(0, 43), "1", " ", '(', ')', e45.substr(0, 43) + " (1)", false},
      {"Open", "", ", ", 0, 0, "Open", false},
      {"Open", "null", ", ", 0, 0, "Open", false},
      {"", std::string(47, 'x'), nullptr, 0, 0, std::string(47, 'x'), false},
      {"", std::string(60, 'x'), nullptr, 0, 0, std::string(47, 'x'), true},
      // A cut value never ends in blanks (the export would tidy them away).
      {e40, "ab   cdefgh", ", ", 0, 0, e40 + ", ab", true},
      {e40, "abcd  efgh", ", ", 0, 0, e40 + ", abcd", true},
      {e40, "abcde fgh", ", ", 0, 0, e40 + ", abcde", true},
      {e40, "a  b", ", ", 0, 0, e40 + ", a  b", false},                 // whole: kept as it is
      {e45.substr(0, 43), "  x", ", ", 0, 0, e45.substr(0, 43), true},  // blanks only: nothing
      {e45.substr(0, 43), "1 2", " ", '(', ')', e45.substr(0, 43) + " (1)", true},
  };
  for (const append_case& c : cases) {
    // The field is zeroed and larger than text_limit plus its terminator, so text written past the
    // limit would show in the comparison.
    char field[65] = {};
    std::snprintf(field, sizeof field, "%s", c.start.c_str());
    uint16_t length = static_cast<uint16_t>(c.start.size());
    const bool cut = append_text(field, &length, c.value == "null" ? nullptr : c.value.c_str(),
                                 c.separator, c.opening, c.closing);
    EXPECT_EQ(cut, c.cut) << c.start << " + " << c.value;
    EXPECT_EQ(std::string(field), c.text) << c.start << " + " << c.value;
    EXPECT_EQ(length, c.text.size());
  }
}

}  // namespace
