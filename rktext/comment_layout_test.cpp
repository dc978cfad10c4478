#include "rktext/comment_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The laid-out text with its line separators shown as "/", and "[cut]" after
// it when a character was dropped.
std::string laid_out(const std::vector<std::string>& parts) {
  comment_layout t;
  layout_begin(&t);
  for (const std::string& p : parts)
    layout_add(&t, reinterpret_cast<const uint8_t*>(p.data()), p.size());
  std::string s(reinterpret_cast<const char*>(t.text), static_cast<std::size_t>(t.length));
  for (char& c : s)
    if (c == '\xFE') c = '/';
  return t.cut ? s + "[cut]" : s;
}

TEST(CommentLayout, WordsLinesAndCuts) {
  const std::string a78(78, 'a');
  const std::string b22(22, 'b');
  struct layout_case {
    std::vector<std::string> parts;
    std::string text;
  };
  const std::vector<layout_case> cases = {
      {{"  one\ttwo \n three  "}, "one two three"},
      {{"one\xFEtwo\xFFthree"}, "one two three"},
      {{"one", "two"}, "one two"},
      {{""}, ""},
      {{" \t\n"}, ""},
      // A word longer than a line fills it and goes on on the next.
      {{a78 + b22}, a78 + "/" + b22},
      {{"x " + a78 + b22}, "x " + a78.substr(0, 76) + "/" + "aa" + b22},
      // A word that does not fit starts the next line.
      {{std::string(70, 'c') + " " + std::string(10, 'd')},
       std::string(70, 'c') + "/" + std::string(10, 'd')},
      {{std::string(70, 'c') + " " + std::string(7, 'd')},
       std::string(70, 'c') + " " + std::string(7, 'd')},
      // On the third line it is cut, and the rest is dropped.
      {{a78 + " " + a78 + " " + std::string(70, 'c') + " " + std::string(10, 'd') + " e"},
       a78 + "/" + a78 + "/" + std::string(70, 'c') + " " + std::string(7, 'd') + "[cut]"},
      {{std::string(300, 'z')},
       std::string(78, 'z') + "/" + std::string(78, 'z') + "/" + std::string(78, 'z') + "[cut]"},
      // A full line leaves no room: the next word starts a new line.
      {{a78, "x"}, a78 + "/x"},
      {{std::string(77, 'c') + " " + std::string(100, 'd')},
       std::string(77, 'c') + "/" + std::string(78, 'd') + "/" + std::string(22, 'd')},
      // Exactly full is not cut; one more word, or blanks only, after it.
      {{a78 + " " + a78 + " " + a78}, a78 + "/" + a78 + "/" + a78},
      {{a78 + " " + a78 + " " + a78 + " \n "}, a78 + "/" + a78 + "/" + a78},
      {{a78 + " " + a78 + " " + a78, "x"}, a78 + "/" + a78 + "/" + a78 + "[cut]"},
      {{a78 + " " + a78 + " " + a78 + " x"}, a78 + "/" + a78 + "/" + a78 + "[cut]"},
  };
  for (const layout_case& c : cases) EXPECT_EQ(laid_out(c.parts), c.text) << c.parts[0];
}

// Laying out a laid-out text again gives it back unchanged, so that comments
// can be merged, and exported comments read back to the same stored bytes.
TEST(CommentLayout, LayingOutALaidOutTextKeepsIt) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int words = static_cast<int>(rng() % 40);
    for (int w = 0; w < words; ++w) {
      const int len = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 120 : 12));
      text += std::string(static_cast<std::size_t>(len), static_cast<char>('a' + w % 26));
      text += rng() % 5 == 0 ? "\n" : " ";
    }
    comment_layout first;
    layout_begin(&first);
    layout_add(&first, text.c_str());
    ASSERT_LE(first.length, comment_text_capacity);
    comment_layout again;
    layout_begin(&again);
    layout_add(&again, first.text, static_cast<std::size_t>(first.length));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(again.text),
                          static_cast<std::size_t>(again.length)),
              std::string(reinterpret_cast<const char*>(first.text),
                          static_cast<std::size_t>(first.length)))
        << text;
    // Every line holds at most 78 characters.
    int column = 0;
    for (int i = 0; i < first.length; ++i) {
      column = first.text[i] == 0xFE ? 0 : column + 1;
      ASSERT_LE(column, comment_line_width);
    }
  }
}

}  // namespace
