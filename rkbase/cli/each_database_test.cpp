#include "rkbase/cli/each_database.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/tmpdir.h"

namespace {

using names = std::vector<std::string>;

// What the loop's callback saw: every name, with the test directory shown as
// "D/", and the names it was told to fail on.
struct visits {
  std::string dir;
  std::set<std::string> failing;
  names seen;
};

int visit(const char* name, void* context) {
  auto* v = static_cast<visits*>(context);
  std::string shown = name;
  if (shown.rfind(v->dir + "/", 0) == 0) shown = "D/" + shown.substr(v->dir.size() + 1);
  v->seen.push_back(shown);
  return v->failing.count(shown) != 0 ? 1 : 0;
}

struct loop_run {
  int result;
  names seen;
  std::string out;
  database_loop loop;
};

// Databases A, B and C in a directory, and a list file naming ONE, TWO and THREE.
class EachDatabase : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"a.cbf", "b.cbf", "c.cbf"}) ASSERT_TRUE(write_file(dir.file(f), ""));
    ASSERT_TRUE(write_file(dir.file("list.txt"), "one two # a comment\nthree\n"));
  }

  // Runs the loop over operands ("D/" standing for the test directory) and the
  // list file list ("" for none).
  loop_run run(const names& operands, const std::string& list, database_loop loop,
               const std::set<std::string>& failing = {}) {
    std::vector<std::string> typed;
    for (const std::string& o : operands)
      typed.push_back(o.rfind("D/", 0) == 0 ? dir.file(o.substr(2)) : o);
    std::vector<char*> argv;
    for (std::string& t : typed) argv.push_back(t.data());
    const std::string list_path = list.empty() ? "" : dir.file(list);
    visits v{dir.path, failing, {}};
    testing::internal::CaptureStdout();
    const int result =
        for_each_database(sink, argv, list.empty() ? nullptr : list_path.c_str(), &loop, visit, &v);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string::size_type at = out.find(dir.path + "/");
    if (at != std::string::npos) out.replace(at, dir.path.size() + 1, "D/");
    return {result, v.seen, out, loop};
  }

  temp_dir dir;
  log_sink sink;
};

TEST_F(EachDatabase, OperandsThenListFileUnderEachPolicy) {
  constexpr auto patterns = operand_kind::patterns;
  const struct {
    names operands;
    database_loop loop;
    std::set<std::string> failing;
    names seen;
    int failures;
  } cases[] = {
      // A plain name is used as typed; names a wildcard found are upper-cased.
      {{"D/b", "D/*"},
       {patterns, on_failure::go_on},
       {},
       {"D/b", "D/A", "D/B", "D/C", "ONE", "TWO", "THREE"},
       0},
      {{"D/*", "D/b"},
       {patterns, on_failure::go_on},
       {"D/A", "TWO"},
       {"D/A", "D/B", "D/C", "D/b", "ONE", "TWO", "THREE"},
       2},
      {{"D/*", "D/c"},
       {patterns, on_failure::next_operand},
       {"D/B", "ONE"},
       {"D/A", "D/B", "D/c", "ONE"},
       2},
      {{"D/*", "D/c"},
       {patterns, on_failure::next_operand},
       {"TWO"},
       {"D/A", "D/B", "D/C", "D/c", "ONE", "TWO"},
       1},
      {{"D/c", "D/*"}, {patterns, on_failure::stop}, {"D/B"}, {"D/c", "D/A", "D/B"}, 1},
      {{"D/*"},
       {patterns, on_failure::stop},
       {"THREE"},
       {"D/A", "D/B", "D/C", "ONE", "TWO", "THREE"},
       1},
      // Names are used as typed: no extension cut, no wildcard, no upper case.
      {{"D/a.cbf", "x*"},
       {operand_kind::names, on_failure::go_on},
       {"D/a.cbf"},
       {"D/a.cbf", "x*", "ONE", "TWO", "THREE"},
       1},
      {{"D/a", "D/b", "D/c"}, {operand_kind::names, on_failure::stop}, {"D/b"}, {"D/a", "D/b"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.operands));
    const loop_run r = run(c.operands, "list.txt", c.loop, c.failing);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.loop.failures, c.failures);
    EXPECT_EQ(r.loop.empty_patterns, 0);
  }
}

TEST_F(EachDatabase, PatternThatNamesNothingIsCounted) {
  const loop_run r = run({"D/none*", "D/a"}, "", {});
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.seen, names{"D/a"});
  EXPECT_EQ(r.out, "D/none*.cbf: No such file or directory\n");
  EXPECT_EQ(r.loop.empty_patterns, 1);
  EXPECT_EQ(r.loop.failures, 0);
}

TEST_F(EachDatabase, ListFileThatCannotBeOpened) {
  const loop_run r = run({"D/a"}, "missing.txt", {});
  EXPECT_EQ(r.result, each_database_no_list);
  EXPECT_EQ(r.seen, names{"D/a"});
  EXPECT_EQ(r.out, "error opening listfile \"D/missing.txt\"\n");

  // Once the loop has stopped, the list file is not even opened.
  const loop_run stopped =
      run({"D/a", "D/b"}, "missing.txt", {operand_kind::patterns, on_failure::stop}, {"D/a"});
  EXPECT_EQ(stopped.result, 0);
  EXPECT_EQ(stopped.seen, names{"D/a"});
  EXPECT_EQ(stopped.out, "");
}

TEST_F(EachDatabase, ExpansionThatCannotStartEndsTheLoop) {
  // Memory runs out at each allocation in turn: whenever a pattern's expansion
  // cannot start, nothing after it is visited, the list file included.
  bool second_failed = false;
  for (int ok = 0; ok < 12; ++ok) {
    SCOPED_TRACE(ok);
    std::string first = dir.file("a");
    std::string second = dir.file("b");
    std::vector<char*> argv = {first.data(), second.data()};
    const std::string list = dir.file("list.txt");
    visits v{dir.path, {}, {}};
    database_loop loop;
    testing::internal::CaptureStdout();
    xalloc_fail_after(ok, 1);
    const int result = for_each_database(sink, argv, list.c_str(), &loop, visit, &v);
    xalloc_fail_after(0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (result != each_database_no_expansion) continue;
    EXPECT_EQ(out, "memory exhausted\n");
    EXPECT_TRUE(v.seen.empty() || v.seen == names{"D/a"}) << testing::PrintToString(v.seen);
    if (v.seen == names{"D/a"}) second_failed = true;
  }
  EXPECT_TRUE(second_failed) << "the second pattern's expansion never failed to start";
}

}  // namespace
