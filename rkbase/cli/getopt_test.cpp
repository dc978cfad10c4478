#include "rkbase/cli/getopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Result of scanning a whole command line: each option as "letter" or
// "letter=argument" ("?" for an error), then the index of the first operand.
struct scan_result {
  std::vector<std::string> options;
  int operand_index;
};

scan_result scan(std::vector<std::string> args, const char* optstring) {
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  opt_scan s;
  scan_result r;
  int c;
  while ((c = rk_getopt(s, argc, argv.data(), optstring)) != -1) {
    std::string opt(1, static_cast<char>(c));
    if (s.arg != nullptr) opt += "=" + std::string(s.arg);
    r.options.push_back(opt);
    if (r.options.size() > 20) break;  // a scan that never ends fails below
  }
  r.operand_index = s.index;
  return r;
}

using opts = std::vector<std::string>;

TEST(Getopt, GroupedAndSeparateFormsAreEquivalent) {
  const opts expected = {"q", "r=5-9"};
  for (const auto& args :
       {std::vector<std::string>{"-q", "-r", "5-9", "db"}, std::vector<std::string>{"-qr5-9", "db"},
        std::vector<std::string>{"-qr", "5-9", "db"}}) {
    SCOPED_TRACE(args[0]);
    scan_result r = scan(args, "qr:");
    EXPECT_EQ(r.options, expected);
    EXPECT_EQ(r.operand_index, static_cast<int>(args.size())) << "db is the first operand";
  }
}

TEST(Getopt, EndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    opts options;
    int operand_index;
  };
  const Case cases[] = {
      // "--" is stepped over; what follows is an operand even if it begins with "-".
      {{"-q", "--", "-r", "db"}, {"q"}, 3},
      // A long option is none of ours: an error, never the end of the options.
      {{"--verbose", "-q"}, {"?", "q"}, 3},
      {{"-q", "--keys=w", "db"}, {"q", "?"}, 3},
      // A lone "-" ends the options and stays an operand.
      {{"-q", "-", "-r", "1"}, {"q"}, 2},
      // The first operand stops the scan: later dashes are operands.
      {{"-q", "db", "-r", "1-2", "-s"}, {"q"}, 2},
      {{}, {}, 1},
      {{"db"}, {}, 1},
      // Repeated flags are reported each time (programs count them).
      {{"-qq", "-q"}, {"q", "q", "q"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    scan_result r = scan(c.args, "qr:s");
    EXPECT_EQ(r.options, c.options);
    EXPECT_EQ(r.operand_index, c.operand_index);
  }
}

TEST(Getopt, ErrorsAreQuestionMarks) {
  struct Case {
    std::vector<std::string> args;
    opts options;
    int operand_index;
  };
  const Case cases[] = {
      // Unknown letter inside a group: the rest of the group is still read.
      {{"-xq", "db"}, {"?", "q"}, 2},
      {{"-qx", "db"}, {"q", "?"}, 2},
      // ':' is never an option letter, even though it appears in the option string.
      {{"-:", "db"}, {"?"}, 2},
      // Missing argument at the end of the line: '?' and no operands left.
      {{"-q", "-r"}, {"q", "?"}, 3},
      {{"-qr"}, {"q", "?"}, 2},
      // An argument that looks like an option is still taken as the argument.
      {{"-r", "-q", "db"}, {"r=-q"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    scan_result r = scan(c.args, "qr:");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "never prints";
    EXPECT_EQ(r.options, c.options);
    EXPECT_EQ(r.operand_index, c.operand_index);
  }
}

TEST(Getopt, ArgumentIsNullForFlags) {
  std::string a0 = "prog", a1 = "-r7", a2 = "-q";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  opt_scan s;
  ASSERT_EQ(rk_getopt(s, 3, argv, "qr:"), 'r');
  EXPECT_EQ(s.arg, a1.data() + 2) << "points into argv";
  ASSERT_EQ(rk_getopt(s, 3, argv, "qr:"), 'q');
  EXPECT_EQ(s.arg, nullptr);
}

TEST(Getopt, ScansAreIndependent) {
  // Two scans of one command line, taken in turns, each see every option:
  // nothing of one scan is kept outside its value.
  std::string a0 = "prog", a1 = "-qr7", a2 = "-s", a3 = "op";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  opt_scan first, second;
  ASSERT_EQ(rk_getopt(first, 4, argv, "qr:s"), 'q');
  ASSERT_EQ(rk_getopt(second, 4, argv, "qr:s"), 'q');
  ASSERT_EQ(rk_getopt(first, 4, argv, "qr:s"), 'r');
  EXPECT_EQ(std::string(first.arg), "7");
  EXPECT_EQ(second.arg, nullptr);
  ASSERT_EQ(rk_getopt(second, 4, argv, "qr:s"), 'r');
  ASSERT_EQ(rk_getopt(first, 4, argv, "qr:s"), 's');
  ASSERT_EQ(rk_getopt(first, 4, argv, "qr:s"), -1);
  EXPECT_EQ(first.index, 3);
  ASSERT_EQ(rk_getopt(second, 4, argv, "qr:s"), 's');
  ASSERT_EQ(rk_getopt(second, 4, argv, "qr:s"), -1);
  EXPECT_EQ(second.index, 3);
}

}  // namespace
