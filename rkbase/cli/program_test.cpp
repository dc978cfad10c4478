/*
 * Tests the banner, usage, progress and percent helpers by capturing what they write to standard
 * output and comparing it byte for byte. Progress tests run their body through
 * capture_on_terminal, which sets ok only when a pseudo-terminal could be set up, since progress
 * appears only on a terminal. The same calls are also made with plain captured stdout to show that
 * progress is dropped there while ordinary messages still appear.
 */
#include "rkbase/cli/program.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rkbase/runtime/log.h"
#include "testsupport/terminal.h"

namespace {

TEST(Program, BannerAndUsage) {
  log_sink sink;
  testing::internal::CaptureStdout();
  print_banner(sink, program_id::catalog, "Jan  2 2024", "03:04:05");
  print_banner(sink, program_id::text, "Dec 31 1999", "23:59:59");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "RKCATALOG V1.0 [Jan  2 2024 03:04:05]\nRKTEXT V1.3f [Dec 31 1999 23:59:59]\n");

  constexpr std::array<const char*, 3> usage = {"usage: x [options] database", "  -q\t\tquiet",
                                                "\nmore: 100%"};
  testing::internal::CaptureStdout();
  // Each entry is printed as given with a newline added, so the leading "\n" of the last entry
  // yields an empty line and "100%" passes through unchanged; the call returns 1.
  EXPECT_EQ(print_usage(sink, usage), 1);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "usage: x [options] database\n  -q\t\tquiet\n\nmore: 100%\n");
}

TEST(Program, EveryBannerAsItHasAlwaysBeen) {
  const struct {
    program_id program;
    const char* line;
  } cases[] = {
      {program_id::catalog, "RKCATALOG V1.0 [Jan  2 2024 03:04:05]\n"},
      {program_id::text, "RKTEXT V1.3f [Jan  2 2024 03:04:05]\n"},
      {program_id::verify, "RKVERIFY V1.1 [Jan  2 2024 03:04:05]\n"},
      {program_id::join, "RKJOIN V1.0 [Jan  2 2024 03:04:05]\n"},
      {program_id::pos, "RKPOS - EPD converter V1.0 [Jan  2 2024 03:04:05]\n"},
      {program_id::order, "RKORDER - database sorter V1.0 [Jan  2 2024 03:04:05]\n"},
      {program_id::opening, "RKOPENING V1.1 [Jan  2 2024 03:04:05]\n"},
      {program_id::find, "RKFIND V1.0 [Jan  2 2024 03:04:05]\n"},
  };
  log_sink sink;
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    print_banner(sink, c.program, "Jan  2 2024", "03:04:05");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
}

TEST(Program, ProgressOnlyWhenItChanges) {
  bool ok = false;
  const std::string out = capture_on_terminal(
      [] {
        log_sink sink;
        progress_state progress;
        for (uint32_t n = 1; n <= 7; ++n)
          progress_show(sink, &progress, percent_of(n, 7) / 50 * 50);
        progress_state fresh;
        // A new progress_state has seen no value yet, so 100 is printed again.
        progress_show(sink, &fresh, 100);
        // The open line is first ended with "\n", which produces "\r\n" before "done".
        log_msg(sink, "done");  // ends the progress line first
      },
      &ok);
  ASSERT_TRUE(ok) << "no pseudo-terminal";
  EXPECT_EQ(out, "0%\r50%\r100%\r100%\r\ndone\n");
}

// Each message after progress starts on a line of its own; a message that
// follows a message does not get an empty line; and off a terminal (the
// captured output is a file) no progress is written at all.
TEST(Program, ProgressLinesEndBeforeTheNextMessage) {
  bool ok = false;
  const std::string out = capture_on_terminal(
      [] {
        log_sink sink;
        progress_state progress;
        progress_show(sink, &progress, 50);
        log_out(sink, "merging %s\n", "B");
        log_msg(sink, "first");
        progress_show(sink, &progress, 100);
        log_progress(sink, "game: %d", 7);
        log_out(sink, "errors: %d\n", 0);
      },
      &ok);
  ASSERT_TRUE(ok) << "no pseudo-terminal";
  // log_progress replaces the "100%" line in place with "\r", and the next log_out ends it with
  // "\n" before its own text.
  EXPECT_EQ(out, "50%\r\nmerging B\nfirst\n100%\rgame: 7\r\nerrors: 0\n");

  log_sink sink;
  testing::internal::CaptureStdout();
  progress_state progress;
  progress_show(sink, &progress, 50);
  // Off a terminal log_progress writes nothing and returns 0.
  EXPECT_EQ(log_progress(sink, "game: %d", 7), 0);
  log_msg(sink, "first");
  progress_show(sink, &progress, 100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\n");
}

// A program ends an open progress line before it exits (log_finish), once.
TEST(Program, FinishEndsAnOpenProgressLine) {
  bool ok = false;
  const std::string out = capture_on_terminal(
      [] {
        log_sink sink;
        progress_state progress;
        progress_show(sink, &progress, 50);
        log_finish(sink);
        // A second call finds no open line and writes nothing, and neither does a sink that never
        // showed progress.
        log_finish(sink);
        log_sink other;
        log_finish(other);
      },
      &ok);
  ASSERT_TRUE(ok) << "no pseudo-terminal";
  EXPECT_EQ(out, "50%\r\n");
}

TEST(Program, PercentDoesNotOverflow) {
  EXPECT_EQ(percent_of(0, 3), 0);
  EXPECT_EQ(percent_of(1, 3), 33);
  EXPECT_EQ(percent_of(3, 3), 100);
  // Byte counts of a 100 MB games file: 32-bit arithmetic would wrap here.
  EXPECT_EQ(percent_of(50000000, 100000000), 50);
  // 4294967295 * 100 exceeds 32 bits, so the result needs wider arithmetic.
  EXPECT_EQ(percent_of(4294967295u, 4294967295u), 100);
  EXPECT_EQ(percent_of(0, 0), 100) << "an empty source must not divide by zero";
}

}  // namespace
