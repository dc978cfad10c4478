/*
 * Tests of database pattern expansion, run against a temporary directory of databases with
 * mixed-case names and entries that must never match. Each case goes through expand, which begins
 * an expansion on a copy of the typed text, collects names until null, checks that the end
 * repeats, ends the expansion and captures what was printed on standard output. The tests cover
 * directories, wildcards, plain names, failed searches, in-place extension cutting, case
 * duplicates, reuse of one value, independent values and allocation failures.
 */
#include "rkbase/cli/db_pattern.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/tmpdir.h"

namespace {

// What one expand call saw: the names in the order given, the printed messages, and the typed text
// after db_pattern_begin cut its extension.
struct expansion {
  std::vector<std::string> names;
  std::string out;      // what was printed
  std::string pattern;  // the typed pattern after db_pattern_begin changed it
};

// buf is a copy because db_pattern_begin writes into the pattern. The loop stops after 51 names
// rather than running on if an expansion never ends.
expansion expand(const std::string& typed) {
  expansion e;
  std::string buf = typed;
  log_sink sink;
  db_pattern p;
  // Capture begins before db_pattern_begin, so messages from begin and from the searching first
  // call are both collected.
  testing::internal::CaptureStdout();
  EXPECT_EQ(db_pattern_begin(sink, p, buf.data()), 0);
  while (const char* name = db_pattern_next(sink, p)) {
    e.names.emplace_back(name);
    if (e.names.size() > 50) break;
  }
  EXPECT_EQ(db_pattern_next(sink, p), nullptr) << "the end stays the end";
  db_pattern_end(p);
  e.out = testing::internal::GetCapturedStdout();
  // c_str stops at the terminator the cut wrote, while buf keeps its old length: "d/games*.Cbi"
  // reads back as "d/games*".
  e.pattern = buf.c_str();
  return e;
}

using names = std::vector<std::string>;

// A directory of databases with names in mixed case, and things that must not match.
class DbPattern : public testing::Test {
 protected:
  // Listed through the directory, these give GAM3S, GAMES1, GAMES2 and OTHER. Games1.cbi is not a
  // ".cbf" file, games5.cbf is a directory, and .hidden.cbf is hidden, so none of the three adds a
  // name. Sub holds a.cbf for the cases with a directory part.
  void SetUp() override {
    for (const char* f : {"Games1.cbf", "Games1.cbi", "GAMES2.CBF", "gam3s.Cbf", "other.cbf",
                          "notes.txt", "games9.pgn", ".hidden.cbf"})
      ASSERT_TRUE(write_file(dir.file(f), ""));
    ASSERT_EQ(mkdir(dir.file("games5.cbf").c_str(), 0700), 0) << "a directory, never a match";
    ASSERT_EQ(mkdir(dir.file("Sub").c_str(), 0700), 0);
    ASSERT_TRUE(write_file(dir.file("Sub/a.cbf"), ""));
  }
  temp_dir dir;
  log_sink sink;
};

TEST_F(DbPattern, Expansions) {
  const std::string d = dir.path;
  struct Case {
    std::string typed;
    names expected;
  };
  // The order is byte order: GAM3S comes before GAMES1 because '3' sorts below 'E'.
  const Case cases[] = {
      // A directory: every database in it, the directory as prefix.
      {d, {d + "/GAM3S", d + "/GAMES1", d + "/GAMES2", d + "/OTHER"}},
      {d + "/", {d + "/GAM3S", d + "/GAMES1", d + "/GAMES2", d + "/OTHER"}},
      // Wildcards; a typed database extension is cut, only ".cbf" files count,
      // and the names found are upper-cased.
      {d + "/games*.CBI", {d + "/GAMES1", d + "/GAMES2"}},
      {d + "/GAMES*", {d + "/GAMES1", d + "/GAMES2"}},
      {d + "/gam?s", {d + "/GAM3S"}},
      {d + "/?ames?", {d + "/GAMES1", d + "/GAMES2"}},
      {d + "/*1*", {d + "/GAMES1"}},
      // A plain name is found whatever its case, and used as typed.
      {d + "/OTHER.cbf", {d + "/OTHER"}},
      {d + "/games1", {d + "/games1"}},
      {d + "/gAMES2.cbi", {d + "/gAMES2"}},
      // The directory part stays exactly as typed.
      {d + "/Sub/*", {d + "/Sub/A"}},
      {d + "/Sub", {d + "/Sub/A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    expansion e = expand(c.typed);
    EXPECT_EQ(e.names, c.expected);
    EXPECT_EQ(e.out, "");
  }
}

TEST_F(DbPattern, NoMatchPrintsPatternAndSystemText) {
  const std::string d = dir.path;
  struct Case {
    std::string typed;
    std::string message;
  };
  // Each message shows the search pattern with ".cbf" appended. games5 matches only a directory,
  // notes has no ".cbf" file, and a missing directory gives opendir's error, which here is the
  // same text.
  const Case cases[] = {
      {d + "/nothing*.cbf", d + "/nothing*.cbf: No such file or directory\n"},
      {d + "/games5", d + "/games5.cbf: No such file or directory\n"},  // a directory only
      {d + "/notes", d + "/notes.cbf: No such file or directory\n"},
      {d + "/missing/x*", d + "/missing/x*.cbf: No such file or directory\n"},
      {d + "/.hidden.cbf", d + "/.hidden.cbf: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    expansion e = expand(c.typed);
    EXPECT_EQ(e.names, names{});
    EXPECT_EQ(e.out, c.message);
  }
}

TEST_F(DbPattern, PatternLosesItsExtensionInPlace) {
  // Only a database extension is cut, whatever its letter case. ".xyz" stays, and a dot in the
  // directory part is left alone.
  EXPECT_EQ(expand(dir.path + "/games*.Cbi").pattern, dir.path + "/games*");
  EXPECT_EQ(expand(dir.path + "/games*.xyz").pattern, dir.path + "/games*.xyz");
  EXPECT_EQ(expand(dir.path + "/x.d/a.cbf").pattern, dir.path + "/x.d/a");
}

TEST_F(DbPattern, NameWithTwoDots) {
  ASSERT_TRUE(write_file(dir.file("my.games.cbf"), ""));
  ASSERT_TRUE(write_file(dir.file("my.cbf"), ""));
  // Only a database extension is cut; every other dot is part of the name.
  EXPECT_EQ(expand(dir.path + "/my.games.cbf").names, names{dir.path + "/my.games"});
  EXPECT_EQ(expand(dir.path + "/my.games").names, names{dir.path + "/my.games"});
  // The name pattern becomes "my.*.cbf", which needs a second dot, so my.cbf does not match.
  EXPECT_EQ(expand(dir.path + "/my.*").names, names{dir.path + "/MY.GAMES"});
  // "MY" sorts before "MY.GAMES" because it is a prefix of it.
  EXPECT_EQ(expand(dir.path + "/my*").names, (names{dir.path + "/MY", dir.path + "/MY.GAMES"}));
  EXPECT_EQ(expand(dir.path + "/my").names, names{dir.path + "/my"});
}

TEST_F(DbPattern, NoDirectoryPartSearchesTheWorkingDirectory) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // With no directory part the prefix is empty and the search opens ".". The old directory is
  // restored before the checks, so later tests start from it.
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  expansion all = expand("*");
  expansion one = expand("games1");
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(all.names, (names{"GAM3S", "GAMES1", "GAMES2", "OTHER"}));
  EXPECT_EQ(one.names, names{"games1"});
}

TEST_F(DbPattern, NamesDifferingOnlyInCaseGiveOneDatabase) {
  ASSERT_TRUE(write_file(dir.file("other.CBF"), ""));
  ASSERT_TRUE(write_file(dir.file("OTHER.cbf"), ""));
  // other.cbf, other.CBF and OTHER.cbf all cut and upper-case to OTHER, and the pass after sorting
  // keeps it once.
  EXPECT_EQ(expand(dir.path + "/oth*").names, names{dir.path + "/OTHER"});
  EXPECT_EQ(expand(dir.path + "/other").names, names{dir.path + "/other"}) << "as typed";
}

TEST_F(DbPattern, NothingActive) {
  db_pattern p;
  EXPECT_EQ(db_pattern_next(sink, p), nullptr);
  db_pattern_end(p);
  // A second end on an idle value does nothing.
  db_pattern_end(p);
  EXPECT_EQ(db_pattern_next(sink, p), nullptr);
  // A new expansion ends the one before it.
  std::string first = dir.path, second = dir.path + "/other";
  testing::internal::CaptureStdout();
  ASSERT_EQ(db_pattern_begin(sink, p, first.data()), 0);
  ASSERT_NE(db_pattern_next(sink, p), nullptr);
  // Beginning again on an active value ends the first expansion, so its remaining names are never
  // given.
  ASSERT_EQ(db_pattern_begin(sink, p, second.data()), 0);
  const char* n = db_pattern_next(sink, p);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(std::string(n), dir.path + "/other");
  EXPECT_EQ(db_pattern_next(sink, p), nullptr);
  db_pattern_end(p);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DbPattern, ExpansionsAreIndependent) {
  // Two expansions at once, each a value of its own, read in turns.
  std::string first = dir.path, second = dir.path + "/other";
  // b is never ended by hand; its destructor calls db_pattern_end.
  db_pattern a, b;
  testing::internal::CaptureStdout();
  ASSERT_EQ(db_pattern_begin(sink, a, first.data()), 0);
  ASSERT_EQ(db_pattern_begin(sink, b, second.data()), 0);
  std::vector<std::string> from_a;
  const char* n = db_pattern_next(sink, a);
  ASSERT_NE(n, nullptr);
  from_a.emplace_back(n);
  n = db_pattern_next(sink, b);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(std::string(n), dir.path + "/other");
  EXPECT_EQ(db_pattern_next(sink, b), nullptr);
  while ((n = db_pattern_next(sink, a)) != nullptr) from_a.emplace_back(n);
  EXPECT_EQ(from_a.size(), 4u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // b is ended by going away; a explicitly.
  db_pattern_end(a);
}

TEST_F(DbPattern, MemoryShort) {
  // When db_pattern_begin cannot allocate, nothing is active.
  db_pattern p;
  for (int ok = 0; ok < 2; ++ok) {
    std::string typed = dir.path + "/games*";
    testing::internal::CaptureStdout();
    // With ok at 0 and then 1, a different allocation inside db_pattern_begin fails. Either way
    // begin returns -1 with one message, and next gives null.
    xalloc_fail_after(ok, 1);
    EXPECT_EQ(db_pattern_begin(sink, p, typed.data()), -1);
    xalloc_fail_after(0, 0);
    EXPECT_EQ(db_pattern_next(sink, p), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
  }
  // Short of memory during the search: one message, and no partial list.
  std::string typed = dir.path;
  testing::internal::CaptureStdout();
  ASSERT_EQ(db_pattern_begin(sink, p, typed.data()), 0);
  // begin has already succeeded, so the failing allocation falls inside the search the first next
  // runs. That gives null, one message and no partial list.
  xalloc_fail_after(2, 1);
  const char* n = db_pattern_next(sink, p);
  xalloc_fail_after(0, 0);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(db_pattern_next(sink, p), nullptr);
  db_pattern_end(p);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
}

TEST_F(DbPattern, IsDirectory) {
  EXPECT_EQ(is_directory(dir.path.c_str()), 1);
  EXPECT_EQ(is_directory(dir.file("Sub").c_str()), 1);
  EXPECT_EQ(is_directory(dir.file("Games1.cbf").c_str()), 0);
  EXPECT_EQ(is_directory(dir.file("missing").c_str()), -1);
  // stat finds no file with a literal "*" in its name, so a wildcard name counts as not found.
  EXPECT_EQ(is_directory(dir.file("*").c_str()), -1);
}

}  // namespace
