// The usual command-line manners of every program: --help prints its usage
// to standard output and succeeds, --version names the program and the
// suite's version; neither touches a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

const std::vector<std::string> programs = {"rkcatalog", "rktext",  "rkverify",  "rkjoin",
                                           "rkpos",     "rkorder", "rkopening", "rkfind"};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

TEST(HelpVersion, EveryProgramAnswersBoth) {
  temp_dir dir;
  for (const std::string& p : programs) {
    SCOPED_TRACE(p);
    // --help, also among other arguments; the usage error keeps its status.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-q", "--help", "games"},
          std::vector<std::string>{"-h"}}) {
      run_result help = run_program(program_path(p), args, dir.path);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.out.rfind("usage: " + p + " ", 0), 0u) << help.out;
      EXPECT_GT(std::count(help.out.begin(), help.out.end(), '\n'), 2) << help.out;
      EXPECT_EQ(help.err, "");
    }
    run_result version = run_program(program_path(p), {"--version"}, dir.path);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, p + " (rk) " RK_VERSION "\n");

    // Any other long option is a usage error, never the end of the options
    // (which would let "--range=1-2" list every game).
    run_result unknown = run_program(program_path(p), {"--quiet", "games"}, dir.path);
    EXPECT_EQ(unknown.status, 1) << unknown.out;
    EXPECT_NE(unknown.out.find("usage: " + p + " "), std::string::npos) << unknown.out;

    // After "--" it is an operand like any other.
    run_result operand = run_program(program_path(p), {"-q", "--", "--help"}, dir.path);
    EXPECT_NE(operand.status, 0) << operand.out;
    EXPECT_EQ(operand.out.rfind("usage: ", 0), std::string::npos) << operand.out;
  }
  EXPECT_FALSE(file_exists(dir.file("games.cbf")));
}

// The man page made from each manual names every option the usage lists.
TEST(ManPages, NameEveryOptionOfTheUsage) {
  for (const std::string& p : programs) {
    SCOPED_TRACE(p);
    const std::string page = read_file(std::string(RK_MAN_DIR) + "/" + p + ".1");
    ASSERT_EQ(page.rfind(".TH " + upper(p) + " 1 ", 0), 0u) << page.substr(0, 200);
    EXPECT_NE(page.find(".SH NAME\n" + p + " \\- "), std::string::npos);
    run_result help = run_program(program_path(p), {"--help"});
    int options = 0;
    for (const std::string& line : lines_of(help.out)) {
      // Option lines of the usage: "  -q\t\tquiet", "  -r x-y\t...".
      if (line.rfind("  -", 0) != 0) continue;
      const std::string option = line.substr(3, 1);
      EXPECT_NE(page.find("\\fB\\-" + option), std::string::npos) << "-" << option;
      ++options;
    }
    EXPECT_GT(options, 0) << help.out;
    // groff reads the page without a warning.
    if (std::system("command -v groff >/dev/null 2>&1") == 0) {
      run_result g = run_program(
          "/bin/sh",
          {"-c", "groff -man -Tutf8 -ww -z '" + std::string(RK_MAN_DIR) + "/" + p + ".1' 2>&1"});
      EXPECT_EQ(g.out, "");
      EXPECT_EQ(g.status, 0);
    }
  }
}

}  // namespace
