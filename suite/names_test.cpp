// Database names as users type them, through every program: a name keeps its
// own dots (only ".cbf"/".cbi" given by mistake is cut), and a name typed on
// the command line is used as typed, in messages and when files are opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

const std::string sample_pgn = std::string(RK_SOURCE_DIR) + "/sample/games.pgn";

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The output after the banner line (programs print one unless -q).
std::string after_banner(const std::string& out) {
  const std::string::size_type nl = out.find('\n');
  return nl == std::string::npos ? out : out.substr(nl + 1);
}

class Names : public testing::Test {
 protected:
  run_result run(const std::string& program, const std::vector<std::string>& args) {
    return run_program(program_path(program), args, dir.path);
  }
  // Imports the first `last` sample games into a new database `name`.
  void import(const std::string& name, const std::string& last) {
    run_result r = run("rktext", {"-i", "-q", "-r", "1-" + last, sample_pgn, name});
    ASSERT_EQ(r.status, 0) << r.out;
  }
  temp_dir dir;
};

TEST_F(Names, DotsArePartOfTheName) {
  import("twic", "1");
  import("twic.2024.01", "2");
  import("twic.2024.02", "3");
  // Each import made its own pair of files; "twic" was not appended to.
  for (const char* f : {"twic.cbf", "twic.cbi", "twic.2024.01.cbf", "twic.2024.01.cbi",
                        "twic.2024.02.cbf", "twic.2024.02.cbi"})
    EXPECT_TRUE(exists(dir.file(f))) << f;
  EXPECT_FALSE(exists(dir.file("twic.2024.cbf")));

  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string lines;  // what a listing or check prints (for rkcatalog: the number of lines)
  };
  const Case cases[] = {
      {"rkcatalog", {"-q", "twic"}, 0, "1"},
      {"rkcatalog", {"-q", "twic.2024.01"}, 0, "2"},
      {"rkcatalog", {"-q", "twic.2024.02.cbf"}, 0, "3"},
      {"rkcatalog", {"-q", "twic.2024.01.CBI"}, 0, "2"},
      {"rkverify", {"twic.2024.01"}, 0, "checking twic.2024.01\n"},
      {"rkverify", {"twic.2024.02.cbf"}, 0, "checking twic.2024.02\n"},
      {"rkverify", {"twic.2024"}, 1, "twic.2024.cbf: No such file or directory\n"},
      {"rkcatalog", {"-q", "twic.2024"}, 1, "error opening file \"twic.2024.cbf\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + testing::PrintToString(c.args));
    run_result r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.program == "rkcatalog" && c.status == 0) {
      EXPECT_EQ(std::to_string(std::count(r.out.begin(), r.out.end(), '\n')), c.lines) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
    }
  }

  // Merging, sorting, exporting and booking a dotted name touch only its files.
  run_result j = run("rkjoin", {"-q", "-o", "all.2024", "twic.2024.01", "twic.2024.02"});
  EXPECT_EQ(j.status, 0) << j.out;
  EXPECT_TRUE(exists(dir.file("all.2024.cbf")));
  EXPECT_FALSE(exists(dir.file("all.cbf")));
  EXPECT_EQ(run("rkorder", {"-q", "all.2024"}).status, 0);
  EXPECT_EQ(run("rkpos", {"-e", "-q", "all.epd", "all.2024"}).status, 0);
  EXPECT_EQ(run("rkopening", {"-q", "all.2024"}).status, 0);
  EXPECT_TRUE(exists(dir.file("all.2024.fbk")));
  run_result cat = run("rkcatalog", {"-q", "all.2024"});
  EXPECT_EQ(std::count(cat.out.begin(), cat.out.end(), '\n'), 5) << cat.out;
}

TEST_F(Names, TypedNamesAreUsedAsTyped) {
  // Two databases whose names differ only in letter case: the one typed is
  // the one used.
  import("s", "1");
  import("t", "2");
  for (const char* ext : {".cbf", ".cbi"})
    ASSERT_EQ(std::rename(dir.file(std::string("t") + ext).c_str(),
                          dir.file(std::string("S") + ext).c_str()),
              0);
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {"rkverify", {"s"}, "checking s\n"},
      {"rkverify", {"S"}, "checking S\n"},
      {"rkorder", {"s"}, ""},
      {"rkjoin", {"-q", "-o", "both", "s", "S"}, ""},
      {"rkcatalog", {"-q", "S"}, "2     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + testing::PrintToString(c.args));
    run_result r = run(c.program, c.args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("error opening"), std::string::npos) << r.out;
    EXPECT_NE(after_banner(r.out).find(c.shown), std::string::npos) << r.out;
  }
  run_result both = run("rkcatalog", {"-q", "both"});
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 3) << both.out;

  // An old upper-case database is still found by a lower-case name, and
  // shown as typed; a wildcard shows the names it found upper-cased.
  import("OLD", "1");
  run_result typed = run("rkverify", {"old"});
  EXPECT_EQ(typed.status, 0) << typed.out;
  EXPECT_NE(typed.out.find("checking old\n"), std::string::npos) << typed.out;
  run_result wild = run("rkverify", {"o*"});
  EXPECT_NE(wild.out.find("checking OLD\n"), std::string::npos) << wild.out;
}

}  // namespace
