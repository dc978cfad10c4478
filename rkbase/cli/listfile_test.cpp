/*
 * Tests list_next_word by writing each case's text to a temporary list file and collecting the
 * words it returns, covering blanks, CRLF lines, comments, extensions, case and overlong words.
 */
#include "rkbase/cli/listfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/tmpdir.h"

namespace {

// Every word list_next_word gives for a list file holding text.
std::vector<std::string> words_of(const std::string& text) {
  temp_dir dir;
  std::string path = dir.file("list.txt");
  EXPECT_TRUE(write_file(path, text));
  std::FILE* in = std::fopen(path.c_str(), "r");
  EXPECT_NE(in, nullptr);
  std::vector<std::string> words;
  if (in == nullptr) return words;
  list_word word;
  while (const char* w = list_next_word(in, &word)) {
    // Each result must point into word.text, the buffer passed in, not to storage of its own.
    EXPECT_EQ(w, word.text) << "the name is in the caller's room";
    words.emplace_back(w);
    // Bounds the loop so that a reader that never returns null fails the comparison instead of
    // hanging.
    if (words.size() > 20) break;
  }
  // After null, a further call must still return null rather than read anything more.
  EXPECT_EQ(list_next_word(in, &word), nullptr) << "the end stays the end";
  std::fclose(in);
  return words;
}

using words = std::vector<std::string>;

TEST(ListFile, Words) {
  // 130 characters exceed list_word_max (127) by 3, so the word comes back as 127 A's, then 3.
  const std::string long_word(130, 'a');
  struct Case {
    const char* what;
    std::string text;
    words expected;
  };
  const Case cases[] = {
      {"word, blanks and comment; path with directory and extension",
       "games   # the main one\ndb/sub.d/Other.cbf\n",
       {"GAMES", "DB/SUB.D/OTHER"}},
      {"CRLF lines", "one\r\ntwo.cbf\r\n# note\r\nthree\r\n", {"ONE", "TWO", "THREE"}},
      {"comment touching a word", "games#comment\nnext", {"GAMES", "NEXT"}},
      {"several words on one line, tabs", "\ta\tb.CBI  c\n", {"A", "B", "C"}},
      {"comment at the end without newline", "x\n# last", {"X"}},
      {"only blanks and comments", "  \n# a\n\t# b\n", {}},
      {"empty file", "", {}},
      {"word split after 127 characters",
       long_word + "\n",
       {std::string(127, 'A'), std::string(3, 'A')}},
      {"extension of the last component only", "dir.x/name\n", {"DIR.X/NAME"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(words_of(c.text), c.expected);
  }
}

}  // namespace
