// The usual command-line manners of every program: --help prints its usage
// to standard output and succeeds, --version names the program and the
// suite's version; neither touches a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

const std::vector<std::string> programs = {"rkcatalog", "rktext",  "rkverify", "rkjoin",
                                           "rkpos",     "rkorder", "rkopening"};

TEST(HelpVersion, EveryProgramAnswersBoth) {
  temp_dir dir;
  for (const std::string& p : programs) {
    SCOPED_TRACE(p);
    // --help, also among other arguments; the usage error keeps its status.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-q", "--help", "games"}}) {
      run_result help = run_program(program_path(p), args, dir.path);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.out.rfind("usage: " + p + " ", 0), 0u) << help.out;
      EXPECT_GT(std::count(help.out.begin(), help.out.end(), '\n'), 2) << help.out;
      EXPECT_EQ(help.err, "");
    }
    run_result version = run_program(program_path(p), {"--version"}, dir.path);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, p + " (rk) " RK_VERSION "\n");

    // After "--" it is an operand like any other.
    run_result operand = run_program(program_path(p), {"-q", "--", "--help"}, dir.path);
    EXPECT_NE(operand.status, 0) << operand.out;
    EXPECT_EQ(operand.out.rfind("usage: ", 0), std::string::npos) << operand.out;
  }
  EXPECT_FALSE(file_exists(dir.file("games.cbf")));
}

}  // namespace
