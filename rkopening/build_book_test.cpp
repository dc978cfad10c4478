// The whole run in process, where allocations can be made to fail one by one.
#include "rkopening/build_book.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkopening/settings.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(RkopeningRun, MemoryShortageKeepsWhatWasCollected) {
  temp_dir dir;
  fixture_game a, b;
  a.moves = "e2e4 e7e5";
  b.moves = "d2d4";
  ASSERT_EQ(write_fixture_db(dir.file("games"), {a, b}), "");
  const std::string name = dir.file("games");
  const std::string full = bytes({0x8B, 0x1B, 0x4C, 0x1C, 0xF4, 0x24});
  const std::string g1_book = bytes({0x4C, 0x1C, 0xF4, 0x24});
  const std::string g2_book = bytes({0xCB, 0x1B});
  opening_options options;
  options.quiet = 1;

  std::set<std::string> partial_books;
  bool finished = false;
  for (int ok = 0; ok < 200 && !finished; ++ok) {
    SCOPED_TRACE(ok);
    std::remove((name + ".fbk").c_str());
    testing::internal::CaptureStdout();
    xalloc_fail_after(ok, 1);
    book_report report;
    const int status = build_book(&options, name.c_str(), trans_mode::index, &report);
    xalloc_fail_after(0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string book = read_file(name + ".fbk");
    EXPECT_TRUE(status == 0 || status == 1 || status == 255) << status;
    if (report.memory_short) {
      // Reading stopped at the node that could not be made; the rest was written.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out, "memory exhausted\n");
      partial_books.insert(book);
    } else if (out.empty()) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(book, full);
      finished = true;
    } else if (status == 0) {
      // A game whose data could not be read into memory is skipped.
      EXPECT_EQ(out.find("memory exhausted"), 0u) << out;
      EXPECT_TRUE(book == full || book == g1_book || book == g2_book) << book.size();
    } else {
      // Setting up the run failed; the book file's open reports that in its
      // own words alone.
      EXPECT_TRUE(out.find("memory exhausted") != std::string::npos ||
                  out.find("Couldn't create book file") != std::string::npos)
          << out;
    }
  }
  EXPECT_TRUE(finished);
  // Failures at the first node, at 1...e5 and at game 2's 1.d4.
  EXPECT_EQ(partial_books, (std::set<std::string>{"", bytes({0xCC, 0x1C}), g1_book}));
}

}  // namespace
