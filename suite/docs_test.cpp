// Runs every example the documentation shows and compares what it prints.
//
// An example is a line "$ command" inside an indented block of a Markdown
// file (README.md and docs/*.md); the lines after it, up to the next "$ " line
// or the end of the block, are what the command prints on standard output and
// standard error together. In them a line "..." stands for any number of
// lines, and "[...]" inside a line for any text (the banner's build date);
// blank lines at the end of an output are not compared.
// The examples of one file run in order in one fresh directory that holds
// games.pgn (the bundled sample) and the database games imported from it,
// with the built programs first on PATH.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

const std::string source_dir = RK_SOURCE_DIR;

struct example {
  int line = 0;  // of the "$ " line in its file
  std::string command;
  std::vector<std::string> expected;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type from = 0;
  while (from < text.size()) {
    std::string::size_type nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(from, nl - from));
    from = nl + 1;
  }
  return lines;
}

// The examples of one Markdown text, in order.
std::vector<example> examples_of(const std::string& markdown) {
  std::vector<example> out;
  const std::vector<std::string> lines = lines_of(markdown);
  bool in_block = false, in_example = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const bool indented = l.compare(0, 4, "    ") == 0;
    if (!indented) {
      // A blank line may sit inside a block, and inside an example's output.
      if (!l.empty())
        in_block = in_example = false;
      else if (in_example)
        out.back().expected.push_back("");
      continue;
    }
    if (!in_block && i > 0 && !lines[i - 1].empty()) continue;  // a list item's continuation
    in_block = true;
    const std::string body = l.substr(4);
    if (body.compare(0, 2, "$ ") == 0) {
      out.push_back({static_cast<int>(i + 1), body.substr(2), {}});
      in_example = true;
    } else if (in_example) {
      out.back().expected.push_back(body);
    }
  }
  for (example& e : out)
    while (!e.expected.empty() && e.expected.back().empty()) e.expected.pop_back();
  return out;
}

// True when text matches pattern, where "[...]" matches any run of characters.
bool line_matches(const std::string& pattern, const std::string& text) {
  const std::string::size_type star = pattern.find("[...]");
  if (star == std::string::npos) return pattern == text;
  if (text.compare(0, star, pattern, 0, star) != 0) return false;
  const std::string rest = pattern.substr(star + 5);
  for (std::size_t at = star; at <= text.size(); ++at)
    if (line_matches(rest, text.substr(at))) return true;
  return false;
}

// True when the lines printed match the expected lines ("..." matches any
// number of lines).
bool lines_match(const std::vector<std::string>& want, std::size_t w,
                 const std::vector<std::string>& got, std::size_t g) {
  if (w == want.size()) return g == got.size();
  if (want[w] == "...") {
    for (std::size_t k = g; k <= got.size(); ++k)
      if (lines_match(want, w + 1, got, k)) return true;
    return false;
  }
  return g < got.size() && line_matches(want[w], got[g]) && lines_match(want, w + 1, got, g + 1);
}

std::vector<std::string> documents() {
  std::vector<std::string> files = {"README.md"};
  if (DIR* d = opendir((source_dir + "/docs").c_str())) {
    std::vector<std::string> docs;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0)
        docs.push_back("docs/" + name);
    }
    closedir(d);
    std::sort(docs.begin(), docs.end());
    files.insert(files.end(), docs.begin(), docs.end());
  }
  return files;
}

class DocsExamples : public testing::TestWithParam<std::string> {};

TEST_P(DocsExamples, PrintWhatTheDocumentShows) {
  const std::string doc = GetParam();
  const std::string text = read_file(source_dir + "/" + doc);
  ASSERT_FALSE(text.empty()) << doc;

  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("games.pgn"), read_file(source_dir + "/sample/games.pgn")));
  const std::string bin = program_path("rktext").substr(0, program_path("rktext").rfind('/'));
  const std::string path_prefix = "PATH=" + bin + ":\"$PATH\"; export PATH; exec 2>&1; ";
  run_result setup = run_program("/bin/sh", {"-c", path_prefix + "rktext -i -q games.pgn games"},
                                 dir.path);
  ASSERT_EQ(setup.status, 0) << setup.out;

  for (const example& e : examples_of(text)) {
    SCOPED_TRACE(doc + ":" + std::to_string(e.line) + ": $ " + e.command);
    run_result r = run_program("/bin/sh", {"-c", path_prefix + e.command}, dir.path, "", 60);
    EXPECT_FALSE(r.timed_out);
    // Blank lines that end a block belong to the Markdown: trailing blank
    // lines are compared on neither side.
    std::vector<std::string> got = lines_of(r.out);
    while (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_TRUE(lines_match(e.expected, 0, got, 0))
        << "expected:\n" << testing::PrintToString(e.expected) << "\nprinted:\n" << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsExamples, testing::ValuesIn(documents()),
                         [](const testing::TestParamInfo<std::string>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The reader itself: blocks, outputs and the two wildcards.
TEST(DocsReader, FindsExamplesAndMatchesWildcards) {
  const std::string md =
      "Text.\n\n    usage line\n\n    $ one\n    out 1\n\n    out 2\n    $ two\n"
      "Text again.\n- item\n    $ not a block\n\n    $ three\n";
  const std::vector<example> ex = examples_of(md);
  ASSERT_EQ(ex.size(), 3u);
  EXPECT_EQ(ex[0].command, "one");
  EXPECT_EQ(ex[0].expected, (std::vector<std::string>{"out 1", "", "out 2"}));
  EXPECT_EQ(ex[1].command, "two");
  EXPECT_TRUE(ex[1].expected.empty());
  EXPECT_EQ(ex[2].command, "three");
  EXPECT_EQ(ex[2].line, 14);

  EXPECT_TRUE(line_matches("RKTEXT V1.3f [...]", "RKTEXT V1.3f [Dec 14 2026 07:10:00]"));
  EXPECT_FALSE(line_matches("RKTEXT V1.3f [...]", "RKTEXT V1.3"));
  EXPECT_TRUE(line_matches("a[...]c[...]e", "abcde"));
  EXPECT_FALSE(line_matches("abc", "abcd"));
  const std::vector<std::string> got = {"a", "b", "c"};
  EXPECT_TRUE(lines_match({"a", "...", "c"}, 0, got, 0));
  EXPECT_TRUE(lines_match({"...", "a", "b", "c"}, 0, got, 0));
  EXPECT_TRUE(lines_match({"..."}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "c"}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "b"}, 0, got, 0));
}

}  // namespace
