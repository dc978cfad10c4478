/*
 * Tests the EPD line reader and operation splitter. Each line-reading case writes the text to a
 * temporary file and collects every line up to the first result other than line_read. Each
 * splitting case compares the operation texts and checks the null entry after them.
 */
#include "rkpos/epd_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every line of text as epd_read_line gives it, with the result that ended
// the reading ("<eof>" or "<too long>") last.
std::vector<std::string> lines_of(const std::string& text) {
  // A real FILE lets the reader's getc and ungetc calls run as they do on a disk file.
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  std::vector<std::string> out;
  char line[epd_line_size];
  for (;;) {
    const epd_line_result r = epd_read_line(f, line);
    if (r == line_read) {
      out.push_back(line);
      continue;
    }
    out.push_back(r == line_end_of_file ? "<eof>" : r == line_too_long ? "<too long>" : "<error>");
    break;
  }
  std::fclose(f);
  return out;
}

using lines = std::vector<std::string>;

}  // namespace

TEST(EpdReadLine, LineEnds) {
  EXPECT_EQ(lines_of("a b\nc d\n"), (lines{"a b", "c d", "<eof>"}));
  EXPECT_EQ(lines_of("a b\r\nc d\r\n"), (lines{"a b", "c d", "<eof>"}));
  EXPECT_EQ(lines_of("a b\nlast"), (lines{"a b", "last", "<eof>"}));
  EXPECT_EQ(lines_of("\n\n"), (lines{"", "", "<eof>"}));
  // A lone CR is kept inside the line; only LF or CR LF ends it.
  EXPECT_EQ(lines_of("a\rb\n"), (lines{"a\rb", "<eof>"}));
  EXPECT_EQ(lines_of(""), (lines{"<eof>"}));
}

TEST(EpdReadLine, LongestLineFitsAndLongerIsRefused) {
  const std::string longest(epd_line_size - 1, 'x');
  EXPECT_EQ(lines_of(longest + "\n"), (lines{longest, "<eof>"}));
  // The CR LF after 1023 characters is taken as the line end before the size check is reached, so
  // the next line is read normally.
  EXPECT_EQ(lines_of(longest + "\r\n" + "y\n"), (lines{longest, "y", "<eof>"}));
  EXPECT_EQ(lines_of(longest), (lines{longest, "<eof>"}));
  // A line one character too long ends the reading, so no later line is reported.
  EXPECT_EQ(lines_of("ok\n" + longest + "z\n"), (lines{"ok", "<too long>"}));
}

TEST(EpdSplitOps, OperationsAndEmptyOperations) {
  struct {
    const char* text;
    lines ops;
  } cases[] = {
      {" pm e4; pv e4 e5 ; ", {"pm e4", "pv e4 e5 "}},
      {"pm e4", {"pm e4"}},  // the last operation needs no ";"
      {"id \"a\";; ;pm e4;;", {"id \"a\"", "pm e4"}},
      {";", {}},
      {"   ", {}},
      {"bm Nf3 Nc3; pm e4;", {"bm Nf3 Nc3", "pm e4"}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    char* ops[epd_max_ops + 1];
    const int n = epd_split_ops(text.data(), ops);
    lines got;
    for (int i = 0; i < n; ++i) got.push_back(ops[i]);
    EXPECT_EQ(got, c.ops) << c.text;
    EXPECT_EQ(ops[n], nullptr);
  }
}

TEST(EpdSplitOps, AtMostThirtyTwo) {
  std::string text;
  // With 40 operations, splitting stops at the 32nd, "c31 x", and the rest of the text stays
  // unsplit.
  for (int i = 0; i < 40; ++i) text += "c" + std::to_string(i) + " x; ";
  char* ops[epd_max_ops + 1];
  ASSERT_EQ(epd_split_ops(text.data(), ops), epd_max_ops);
  EXPECT_STREQ(ops[31], "c31 x");
  EXPECT_EQ(ops[32], nullptr);
}
