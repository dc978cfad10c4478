/*
 * Tests the runtime helpers: log sinks (silence, separate streams, capture and replay), xalloc
 * zero-filling and failure reporting under fault injection, big-endian byte access, file-name
 * extensions, and word and case helpers. Log output is checked through gtest's standard-output
 * capture and through memory streams from open_memstream.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/runtime/strings.h"
#include "testsupport/alloc_faults.h"

TEST(Log, QuietSilencesOnlyLogMsg) {
  log_sink sink;
  testing::internal::CaptureStdout();
  int n = 0;
  {
    // The silence raises quiet only until the closing brace; the final check confirms quiet is
    // back to 0.
    log_silence silence(sink);
    n = log_msg(sink, "hidden %d", 1);
    // log_out ignores quiet, so this text still appears.
    log_out(sink, "shown %d|", 2);
  }
  int m = log_msg(sink, "line %s", "x");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(n, 0);
  // 6 is the length of "line x"; the added newline is not counted.
  EXPECT_EQ(m, 6);
  EXPECT_EQ(out, "shown 2|line x\n");
  EXPECT_EQ(sink.quiet, 0);
}

TEST(Log, EachSinkHasItsOwnStreamAndSilence) {
  char* data = nullptr;
  std::size_t size = 0;
  // open_memstream sets data and size once the stream is closed, which is why they are read after
  // fclose.
  std::FILE* stream = open_memstream(&data, &size);
  ASSERT_NE(stream, nullptr);
  log_sink to_stream;
  to_stream.stream = stream;
  log_sink to_stdout;
  testing::internal::CaptureStdout();
  {
    log_silence silence(to_stdout);
    log_msg(to_stream, "kept %d", 1);
    // Silencing to_stdout leaves to_stream printing.
    log_msg(to_stdout, "silenced");
  }
  log_msg(to_stdout, "printed");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "printed\n");
  std::fclose(stream);
  EXPECT_EQ(std::string(data, size), "kept 1\n");
  std::free(data);
}

TEST(Log, CaptureKeepsMessagesAndReplayPrintsThemAsMade) {
  // What log_msg and log_out print when not captured.
  log_sink out;
  testing::internal::CaptureStdout();
  log_msg(out, "first %d", 1);
  log_out(out, "out|");
  // At 600 characters this message exceeds capture_text's 256-byte buffer and takes its second
  // formatting pass.
  log_msg(out, "%s", std::string(600, 'w').c_str());
  const std::string printed = testing::internal::GetCapturedStdout();

  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* beside = open_memstream(&data, &size);
  ASSERT_NE(beside, nullptr);
  log_capture c;
  c.beside = beside;
  log_sink kept = capture_sink(&c);
  testing::internal::CaptureStdout();
  // "ab" gives the first message mark 2. After "cde" the beside stream is at 5 for both later
  // messages, and the silenced one records nothing, so the marks are "2 5 5 ".
  std::fputs("ab", beside);
  const int n = log_msg(kept, "first %d", 1);
  std::fputs("cde", beside);
  log_out(kept, "out|");
  int silenced = 0;
  {
    log_silence silence(kept);
    silenced = log_msg(kept, "hidden");
  }
  const int long_one = log_msg(kept, "%s", std::string(600, 'w').c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // 7 is the length of "first 1".
  EXPECT_EQ(n, 7);
  EXPECT_EQ(silenced, 0);
  EXPECT_EQ(long_one, 600);

  std::string marks;
  testing::internal::CaptureStdout();
  log_replay(
      out, &c,
      [](void* context, long mark) {
        *static_cast<std::string*>(context) += std::to_string(mark) + " ";
      },
      &marks);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
  EXPECT_EQ(marks, "2 5 5 ");
  EXPECT_TRUE(c.text.empty());
  EXPECT_TRUE(c.messages.empty());
  std::fclose(beside);
  std::free(data);
}

TEST(Alloc, ZeroFilledAndFailureReported) {
  log_sink sink;
  auto* p = static_cast<unsigned char*>(xalloc(sink, 777));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 777; ++i) ASSERT_EQ(p[i], 0) << i;
  std::free(p);

  const int before = xalloc_failures_made();
  // With these arguments, the expectations below have the first allocation succeed, the one inside
  // xstrdup fail, and the next succeed.
  xalloc_fail_after(1, 1);
  testing::internal::CaptureStdout();
  void* ok = xalloc(sink, 4);
  char* bad = xstrdup(sink, "abc");
  void* again = xalloc(sink, 4);
  std::string out = testing::internal::GetCapturedStdout();
  xalloc_fail_after(0, 0);
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(bad, nullptr);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(xalloc_failures_made(), before + 1);
  // The failure is reported once, on the sink passed to xstrdup.
  EXPECT_EQ(out, "memory exhausted\n");
  std::free(ok);
  std::free(again);
}

TEST(Alloc, FailureReportedOnTheCallersSink) {
  log_capture c;
  log_sink kept = capture_sink(&c);
  xalloc_fail_after(0, 1);
  testing::internal::CaptureStdout();
  void* p = xalloc(kept, 4);
  // The report went into the capture, so standard output stays empty.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  xalloc_fail_after(0, 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(c.text, "memory exhausted\n");
}

TEST(ByteOrder, BigEndianBytes) {
  uint8_t b[4];
  // The most significant byte is stored first.
  put_be32(b, 0x01020304u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(get_be32(b), 0x01020304u);
  put_be16(b, 0xA9FEu);
  EXPECT_EQ(b[0], 0xA9);
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(get_be16(b), 0xA9FEu);
  // Bytes with the high bit set must read back as an unsigned value.
  const uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(get_be32(high), 0xFFFFFFFEu);
}

TEST(Names, Extensions) {
  struct Case {
    const char* name;
    const char* ext;       // name_ext, or null
    const char* cut;       // name after name_cut_db_ext
    const char* with_cbf;  // name_with_ext(name, ".cbf")
  };
  // "games.longext" is not a database extension, so nothing is cut and ".cbf" is appended.
  // "games." has an empty extension and gives "games..cbf".
  const Case cases[] = {
      {"games", nullptr, "games", "games.cbf"},
      {"games.cbi", "cbi", "games", "games.cbf"},
      {"games.CBF", "CBF", "games", "games.cbf"},
      {"games.longext", "longext", "games.longext", "games.longext.cbf"},
      {"twic.2024.01", "01", "twic.2024.01", "twic.2024.01.cbf"},
      {"twic.2024.01.cbi", "cbi", "twic.2024.01", "twic.2024.01.cbf"},
      {"dir.d/games", nullptr, "dir.d/games", "dir.d/games.cbf"},
      {"dir.d\\games", nullptr, "dir.d\\games", "dir.d\\games.cbf"},
      {"games.", "", "games.", "games..cbf"},
      {"a.b.c", "c", "a.b.c", "a.b.c.cbf"},
  };
  log_sink sink;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* e = name_ext(c.name);
    if (c.ext == nullptr) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e, c.ext);
    }
    char* w = name_with_ext(sink, c.name, ".cbf");
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w, c.with_cbf);
    std::free(w);
    std::string copy = c.name;
    name_cut_db_ext(copy.data());
    EXPECT_STREQ(copy.c_str(), c.cut);
  }
  // The backslash at index 3 is the last separator, giving 4.
  EXPECT_EQ(name_dir_len("a/b\\c.cbf"), 4);
  EXPECT_EQ(name_dir_len("c.cbf"), 0);
}

TEST(Strings, NextWordReplaceUpper) {
  int len = -1;
  // A string of whitespace only gives null and a length of 0.
  EXPECT_EQ(next_word(" \t\n\v\f\r", &len), nullptr);
  EXPECT_EQ(len, 0);
  const char* s = "  games  other";
  const char* w = next_word(s, &len);
  EXPECT_EQ(w, s + 2);
  EXPECT_EQ(len, 5);
  const char hi[] = "\xE9t\xE9 x";
  // Bytes above 0x7F count as word characters, so the word is the three bytes before the space.
  EXPECT_EQ(next_word(hi, &len), hi);
  EXPECT_EQ(len, 3);

  char r[] = "a_b_c";
  replace_char(r, '_', ' ');
  EXPECT_STREQ(r, "a b c");
  char u[] = "dir/Games-1.cbf\xE9";
  // Only ASCII letters change; the 0xE9 byte, digits and punctuation are kept.
  upper_case(u);
  EXPECT_STREQ(u, "DIR/GAMES-1.CBF\xE9");
}
