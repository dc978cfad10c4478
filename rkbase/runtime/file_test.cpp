#include "rkbase/runtime/file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "testsupport/tmpdir.h"

namespace {

// Runs f with standard output captured; returns what it printed.
template <typename F>
std::string output_of(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Takes the buffer from f, leaving the handle a file gets when there is no
// memory for one: read and written directly.
void without_buffer(file_handle* f) {
  std::free(f->buffer);
  f->buffer = nullptr;
}

class FileTest : public testing::Test {
 protected:
  log_sink sink;  // the handles' messages: standard output
  temp_dir dir;
  std::string path(const std::string& name) const { return dir.file(name); }
};

TEST_F(FileTest, OpenFindsTheRealNameWhateverTheCase) {
  ASSERT_TRUE(write_file(path("games.cbf"), "abc"));
  file_handle* f = nullptr;
  std::string out = output_of([&] { f = file_open(sink, path("GAMES.CBF").c_str(), "r+b"); });
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::string(f->name), path("games.cbf"));
  char buf[3];
  EXPECT_EQ(file_read(f, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(file_close(f), 0);

  // A backslash separates directories as well.
  std::string dos = dir.path + "\\Games.cbf";
  f = file_open(sink, dos.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(f->name), path("games.cbf"));
  file_close(f);
}

TEST_F(FileTest, OpenPrefersTheExactNameAndRefusesAnAmbiguousOne) {
  ASSERT_TRUE(write_file(path("a.x"), "lower"));
  ASSERT_TRUE(write_file(path("A.X"), "upper"));
  file_handle* f = file_open(sink, path("A.X").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(f->name), path("A.X"));
  file_close(f);

  std::string want = "error opening file \"" + path("a.X") + "\"\n";
  std::string out = output_of([&] { f = file_open(sink, path("a.X").c_str(), "rb"); });
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(out, want);

  char* real = file_real_name(sink, path("a.X").c_str());
  EXPECT_EQ(real, nullptr);
  EXPECT_TRUE(file_exists_any_case(path("a.X").c_str()));
}

TEST_F(FileTest, DirectoriesAreNotCaseMatches) {
  ASSERT_EQ(mkdir(path("GAMES.CBF").c_str(), 0777), 0);
  EXPECT_FALSE(file_exists_any_case(path("games.cbf").c_str()));
  EXPECT_EQ(file_real_name(sink, path("games.cbf").c_str()), nullptr);
  // Named exactly, a directory exists, but cannot be opened as a file.
  EXPECT_TRUE(file_exists_any_case(path("GAMES.CBF").c_str()));
  file_handle* f = nullptr;
  std::string out = output_of([&] { f = file_open(sink, path("GAMES.CBF").c_str(), "r+b"); });
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(out, "error opening file \"" + path("GAMES.CBF") + "\"\n");
}

TEST_F(FileTest, MissingFileGivesOneMessageAndNull) {
  file_handle* f = nullptr;
  std::string out = output_of([&] { f = file_open(sink, path("none.cbf").c_str(), "r+b"); });
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(out, "error opening file \"" + path("none.cbf") + "\"\n");
  EXPECT_FALSE(file_exists(path("none.cbf")));
}

TEST_F(FileTest, CreateEmptiesAndReopenModeNeverCreates) {
  ASSERT_TRUE(write_file(path("x.cbf"), "old contents"));
  file_handle* f = file_open(sink, path("x.cbf").c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_file(path("x.cbf")), "");
  EXPECT_EQ(f->reopen_flags & (O_CREAT | O_TRUNC | O_APPEND), 0);
  EXPECT_EQ(f->reopen_flags & O_ACCMODE, O_RDWR);
  struct stat st;
  ASSERT_EQ(fstat(f->fd, &st), 0);
  EXPECT_NE(st.st_mode & S_IRUSR, 0u);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  file_close(f);

  // "w+b" uses the name as given: a differently cased file is left alone.
  ASSERT_TRUE(write_file(path("keep.cbf"), "kept"));
  f = file_open(sink, path("KEEP.cbf").c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  file_close(f);
  EXPECT_EQ(read_file(path("keep.cbf")), "kept");
}

TEST_F(FileTest, ReadsAtTheEndReportEofOnce) {
  ASSERT_TRUE(write_file(path("r.bin"), std::string("\x12\x34\x56\x78\xFF\x01", 6)));
  file_handle* f = file_open(sink, path("r.bin").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::string eof = "error reading file \"" + path("r.bin") + "\" (EOF)\n";

  EXPECT_EQ(file_read_u32(f), 0x12345678u);
  EXPECT_EQ(file_read_byte(f), -1);  // 0xFF taken signed
  // Only one byte is left: a short 4-byte read gives 0 and adds no message.
  uint32_t v = 1;
  std::string out = output_of([&] { v = file_read_u32(f); });
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(out, "");

  char buf[8];
  long n = 1;
  out = output_of([&] { n = file_read(f, buf, sizeof buf); });
  EXPECT_EQ(n, 0);
  EXPECT_EQ(out, eof);
  int b = 1;
  out = output_of([&] { b = file_read_byte(f); });
  EXPECT_EQ(b, 0);
  EXPECT_EQ(out, eof);

  // An exact read that finds fewer bytes than asked says so once.
  ASSERT_EQ(file_seek(f, 3), 0);
  int r = 0;
  out = output_of([&] { r = file_read_exact(f, buf, 5); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, eof);
  ASSERT_EQ(file_seek(f, 0), 0);
  EXPECT_EQ(file_read_exact(f, buf, 6), 0);
  file_close(f);
}

TEST_F(FileTest, WritesAreBigEndianAndFailuresReported) {
  file_handle* f = file_open(sink, path("w.bin").c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_write_u32(f, 0xA1B2C3D4u), 4);
  EXPECT_EQ(file_write_byte(f, 0x1FF), 1);
  EXPECT_EQ(file_write(f, "xy", 2), 2);
  file_close(f);
  EXPECT_EQ(read_file(path("w.bin")), std::string("\xA1\xB2\xC3\xD4\xFFxy", 7));

  f = file_open(sink, path("w.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  long n = 9;
  std::string out = output_of([&] { n = file_write(f, "zz", 2); });
  EXPECT_LT(n, 2);
  EXPECT_EQ(out, "error writing file \"" + path("w.bin") + "\"\n");
  out = output_of([&] { n = file_write_byte(f, 1); });
  EXPECT_EQ(n, 0);
  EXPECT_EQ(out, "error writing file \"" + path("w.bin") + "\"\n");
  file_close(f);
  EXPECT_EQ(read_file(path("w.bin")).size(), 7u);
}

TEST_F(FileTest, CloseAndDelete) {
  std::string out = output_of([] {
    EXPECT_EQ(file_close(nullptr), -1);
    EXPECT_EQ(file_close_delete(nullptr), -1);
  });
  EXPECT_EQ(out, "");

  ASSERT_TRUE(write_file(path("d.cbf"), "x"));
  file_handle* f = file_open(sink, path("d.cbf").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_close_delete(f), 0);
  EXPECT_FALSE(file_exists(path("d.cbf")));

  ASSERT_TRUE(write_file(path("e.cbf"), "x"));
  f = file_open(sink, path("e.cbf").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(unlink(path("e.cbf").c_str()), 0);
  int r = 0;
  out = output_of([&] { r = file_close_delete(f); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "error deleting file \"" + path("e.cbf") + "\"\n");
}

TEST_F(FileTest, RenameKeepsDirectoryExtensionAndPosition) {
  ASSERT_TRUE(write_file(path("games.cbf"), "0123456789"));
  file_handle* f = file_open(sink, path("games.cbf").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(file_seek(f, 4), 0);
  ASSERT_EQ(file_rename(f, "backup"), 0);
  EXPECT_EQ(std::string(f->name), path("backup.cbf"));
  EXPECT_FALSE(file_exists(path("games.cbf")));
  EXPECT_EQ(file_tell(f), 4);
  EXPECT_EQ(file_write(f, "AB", 2), 2);
  file_close(f);
  EXPECT_EQ(read_file(path("backup.cbf")), "0123AB6789");

  // A name without an extension stays without one; a case-only rename is allowed.
  ASSERT_TRUE(write_file(path("plain"), "p"));
  f = file_open(sink, path("plain").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(file_rename(f, "PLAIN"), 0);
  EXPECT_EQ(std::string(f->name), path("PLAIN"));
  file_close(f);
  EXPECT_TRUE(file_exists(path("PLAIN")));
}

TEST_F(FileTest, RenameRefusesBadNamesAndNeverReplaces) {
  ASSERT_TRUE(write_file(path("games.cbf"), "games"));
  ASSERT_TRUE(write_file(path("taken.cbf"), "taken"));
  ASSERT_TRUE(write_file(path("OTHER.CBF"), "other"));
  file_handle* f = file_open(sink, path("games.cbf").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(file_seek(f, 2), 0);

  struct {
    const char* new_base;
    std::string message;
  } cases[] = {
      {"sub/x", "file_rename(): new name contains path seperators!\n"},
      {"sub\\x", "file_rename(): new name contains path seperators!\n"},
      {"x.y", "file_rename(): new name contains dots!\n"},
      {"taken",
       "error renaming file \"" + path("games.cbf") + "\" to \"" + path("taken.cbf") + "\"\n"},
      {"other",
       "error renaming file \"" + path("games.cbf") + "\" to \"" + path("other.cbf") + "\"\n"},
  };
  for (const auto& c : cases) {
    int r = 0;
    std::string out = output_of([&] { r = file_rename(f, c.new_base); });
    EXPECT_EQ(r, -1) << c.new_base;
    EXPECT_EQ(out, c.message) << c.new_base;
    // Nothing changed: same name, still open at the same place.
    EXPECT_EQ(std::string(f->name), path("games.cbf")) << c.new_base;
    EXPECT_EQ(file_tell(f), 2) << c.new_base;
  }
  char buf[3];
  EXPECT_EQ(file_read(f, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "mes");
  file_close(f);
  EXPECT_EQ(read_file(path("games.cbf")), "games");
  EXPECT_EQ(read_file(path("taken.cbf")), "taken");
  EXPECT_EQ(read_file(path("OTHER.CBF")), "other");
  EXPECT_FALSE(file_exists(path("other.cbf")));
}

TEST_F(FileTest, DirectoriesAreNeverOpened) {
  ASSERT_EQ(mkdir(path("d.cbf").c_str(), 0777), 0);
  for (const char* mode : {"rb", "r+b", "w+b"}) {
    SCOPED_TRACE(mode);
    file_handle* f = nullptr;
    std::string out = output_of([&] { f = file_open(sink, path("d.cbf").c_str(), mode); });
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(out, "error opening file \"" + path("d.cbf") + "\"\n");
  }
}

TEST_F(FileTest, SeekAndTellAndTheirFailure) {
  ASSERT_TRUE(write_file(path("p.bin"), "abcdef"));
  file_handle* f = file_open(sink, path("p.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_seek(f, 4), 0);
  EXPECT_EQ(file_tell(f), 4);
  EXPECT_EQ(file_read_byte(f), 'e');
  EXPECT_EQ(file_tell(f), 5);
  file_close(f);

  // A pipe has no position. file_open opens only regular files, so the handle
  // is made here around the pipe's read end.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string name = path("pipe");
  file_handle p{name.data(), &sink, ends[0], 0, nullptr};
  const std::string msg = "error seeking file \"" + name + "\"\n";
  int r = 0;
  long pos = 0;
  EXPECT_EQ(output_of([&] { r = file_seek(&p, 0); }), msg);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(output_of([&] { pos = file_tell(&p); }), msg);
  EXPECT_EQ(pos, -1);
  close(ends[0]);
  close(ends[1]);
}

TEST_F(FileTest, SizeOfAnOpenFile) {
  ASSERT_TRUE(write_file(path("s.bin"), std::string(1234, 'x')));
  file_handle* f = file_open(sink, path("s.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_size(f), 1234);
  file_close(f);
  EXPECT_EQ(file_size(nullptr), -1);
}


TEST_F(FileTest, OnlyRegularFilesOpenAndAFifoNeverWaits) {
  ASSERT_EQ(mkfifo(path("pipe.cbf").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(path("dir.cbf").c_str(), 0700), 0);
  for (const char* mode : {"rb", "r+b"}) {
    file_handle* f = nullptr;
    std::string out = output_of([&] { f = file_open(sink, path("pipe.cbf").c_str(), mode); });
    EXPECT_EQ(f, nullptr) << mode;
    EXPECT_EQ(out, "error opening file \"" + path("pipe.cbf") + "\" (not a regular file)\n");
    out = output_of([&] { f = file_open(sink, path("dir.cbf").c_str(), mode); });
    EXPECT_EQ(f, nullptr) << mode;
    EXPECT_EQ(out, "error opening file \"" + path("dir.cbf") + "\"\n");
  }
}

TEST_F(FileTest, LocksConflictBetweenOpenFilesAndEndWithThem) {
  ASSERT_TRUE(write_file(path("games.cbi"), "1234"));
  file_handle* a = file_open(sink, path("games.cbi").c_str(), "rb");
  file_handle* b = file_open(sink, path("games.cbi").c_str(), "rb");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Shared locks go together; an exclusive one goes with none.
  EXPECT_EQ(file_lock(a, false), 0);
  EXPECT_EQ(file_lock(b, false), 0);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(file_lock(b, true), -1); }), "");
  file_close(a);
  EXPECT_EQ(file_lock(b, true), 0);
  file_handle* c = file_open(sink, path("games.cbi").c_str(), "rb");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(file_lock(c, false), -1);
  file_close(b);
  EXPECT_EQ(file_lock(c, false), 0);
  file_close(c);
}

TEST_F(FileTest, SameFileByDeviceAndInode) {
  ASSERT_TRUE(write_file(path("games.cbf"), "abc"));
  ASSERT_TRUE(write_file(path("other.cbf"), "abc"));
  ASSERT_EQ(symlink(path("games.cbf").c_str(), path("link.pgn").c_str()), 0);
  file_handle* f = file_open(sink, path("games.cbf").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(file_is(f, path("games.cbf").c_str()));
  EXPECT_TRUE(file_is(f, path("link.pgn").c_str()));
  EXPECT_FALSE(file_is(f, path("other.cbf").c_str()));
  EXPECT_FALSE(file_is(f, path("missing").c_str()));
  EXPECT_EQ(file_sync(f), 0);
  EXPECT_EQ(file_sync_dir(sink, f->name), 0);
  file_close(f);
}

// Files are read through a buffer; reads in any sizes and places, across the
// buffer's edges and beyond the end, give the file's bytes and the same
// results and messages as reading the descriptor directly (a handle without
// its buffer, as when there was no memory for one).
TEST_F(FileTest, BufferedReadsGiveTheFilesBytesInAnyOrder) {
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  ASSERT_TRUE(write_file(path("big"), bytes));
  struct step {
    long seek;  // -1: read on from where the last read ended
    std::size_t count;
  };
  const step steps[] = {
      {0, 14},      {-1, 40},     {32760, 20},  {-1, 1},      {5, 70000},   {-1, 30000},
      {99990, 20},  {100000, 4},  {65535, 2},   {12, 0},      {-1, 32768},  {40000, 65536},
      {131072, 1},  {99999, 1},   {0, 100000},  {1000, 5},
  };
  for (const char* mode : {"rb", "r+b", "r+b unbuffered"}) {
    SCOPED_TRACE(mode);
    const bool unbuffered = std::string(mode) == "r+b unbuffered";
    file_handle* f = file_open(sink, path("big").c_str(), unbuffered ? "r+b" : mode);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->buffer, nullptr);
    if (unbuffered) without_buffer(f);
    long at = 0;
    for (const step& s : steps) {
      SCOPED_TRACE(std::to_string(s.seek) + "+" + std::to_string(s.count));
      if (s.seek >= 0) {
        ASSERT_EQ(file_seek(f, s.seek), 0);
        at = s.seek;
      }
      EXPECT_EQ(file_tell(f), at);
      std::string got(s.count, '\0');
      long n = 0;
      const std::string out = output_of([&] { n = file_read(f, got.data(), s.count); });
      const long left = std::max(0L, static_cast<long>(bytes.size()) - at);
      const long want = std::min(left, static_cast<long>(s.count));
      EXPECT_EQ(n, want);
      EXPECT_EQ(got.substr(0, static_cast<std::size_t>(want)),
                bytes.substr(static_cast<std::size_t>(std::min<long>(at, 100000)),
                             static_cast<std::size_t>(want)));
      EXPECT_EQ(out, want == 0 && s.count > 0
                         ? "error reading file \"" + path("big") + "\" (EOF)\n"
                         : "");
      at += want;
    }
    EXPECT_EQ(file_close(f), 0);
  }
}

// Writing through the buffer: each table row is a run of steps done on a
// buffered handle and on one without its buffer, from the same file. Every
// step gives the same result on both; at every flush or sync (and at the end,
// after closing) the two files hold the same bytes; reads see what was written
// before, flushed or not.
struct buffer_step {
  enum { write, seek, read, tell, flush, sync, size } kind;
  long at = 0;            // seek: the place; write: a byte value; read: the count
  std::size_t count = 0;  // write: how many bytes
};

class BufferedWrites : public FileTest {
 protected:
  // Runs steps on the file start opened "r+b"; a file of that name per handle.
  void run_both(const std::string& start, const std::vector<buffer_step>& steps) {
    ASSERT_TRUE(write_file(path("buffered"), start));
    ASSERT_TRUE(write_file(path("direct"), start));
    file_handle* b = file_open(sink, path("buffered").c_str(), "r+b");
    file_handle* d = file_open(sink, path("direct").c_str(), "r+b");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(d, nullptr);
    without_buffer(d);
    int k = 0;
    for (const buffer_step& s : steps) {
      SCOPED_TRACE("step " + std::to_string(k++));
      switch (s.kind) {
        case buffer_step::write: {
          const std::string bytes(s.count, static_cast<char>(s.at));
          EXPECT_EQ(file_write(b, bytes.data(), bytes.size()), static_cast<long>(s.count));
          EXPECT_EQ(file_write(d, bytes.data(), bytes.size()), static_cast<long>(s.count));
          break;
        }
        case buffer_step::seek:
          EXPECT_EQ(file_seek(b, s.at), 0);
          EXPECT_EQ(file_seek(d, s.at), 0);
          break;
        case buffer_step::read: {
          std::string from_b(static_cast<std::size_t>(s.at), '\0');
          std::string from_d(static_cast<std::size_t>(s.at), '\0');
          long nb = 0;
          long nd = 0;
          const std::string out_b =
              output_of([&] { nb = file_read(b, from_b.data(), from_b.size()); });
          const std::string out_d =
              output_of([&] { nd = file_read(d, from_d.data(), from_d.size()); });
          EXPECT_EQ(nb, nd);
          EXPECT_TRUE(from_b == from_d) << "the bytes read differ";
          // Both name their own file; the messages are the same otherwise.
          EXPECT_EQ(out_b.empty(), out_d.empty());
          break;
        }
        case buffer_step::tell:
          EXPECT_EQ(file_tell(b), file_tell(d));
          break;
        case buffer_step::size:
          EXPECT_EQ(file_size(b), file_size(d));
          break;
        case buffer_step::flush:
        case buffer_step::sync:
          EXPECT_EQ(s.kind == buffer_step::flush ? file_flush(b) : file_sync(b), 0);
          EXPECT_EQ(file_sync(d), 0);
          EXPECT_TRUE(read_file(path("buffered")) == read_file(path("direct")))
              << "the files differ after the flush";
          break;
      }
    }
    EXPECT_EQ(file_close(b), 0);
    EXPECT_EQ(file_close(d), 0);
    EXPECT_TRUE(read_file(path("buffered")) == read_file(path("direct")))
        << "the files differ after closing";
  }
};

TEST_F(BufferedWrites, GiveTheBytesOfUnbufferedWriting) {
  constexpr long kb32 = static_cast<long>(file_buffer_size);
  using s = buffer_step;
  const std::string start(50000, 'o');
  // clang-format off: a row of steps a line or two, not a step a line.
  const std::vector<std::vector<buffer_step>> table = {
      // An index's way: an entry past the end, then the count at the start.
      {{s::seek, 50000}, {s::write, 'e', 4}, {s::size}, {s::seek, 0}, {s::write, 'c', 4},
       {s::tell}, {s::flush}, {s::seek, 49998}, {s::read, 10}, {s::tell}},
      // Appending in small pieces across the buffer's edge, reading back before
      // and after the flush.
      {{s::seek, 40000}, {s::write, 1, 14}, {s::write, 2, 30000}, {s::write, 3, 9000},
       {s::tell}, {s::size}, {s::seek, 39990}, {s::read, 40000}, {s::write, 4, 5}, {s::sync},
       {s::read, 3}, {s::tell}},
      // Writes as large as the buffer and larger, between small ones.
      {{s::write, 5, 10}, {s::write, 6, static_cast<std::size_t>(kb32)}, {s::write, 7, 3},
       {s::write, 8, static_cast<std::size_t>(2 * kb32 + 7)}, {s::seek, 5}, {s::read, 20},
       {s::seek, kb32 + 5}, {s::write, 9, 2}, {s::read, 4}, {s::tell}, {s::size}},
      // Overwriting inside what was read, before it, and over unwritten bytes;
      // a write that leaves a gap before the unwritten ones.
      {{s::seek, 100}, {s::read, 50}, {s::write, 10, 20}, {s::seek, 90}, {s::write, 11, 15},
       {s::seek, 300}, {s::write, 12, 5}, {s::seek, 95}, {s::read, 40}, {s::flush},
       {s::seek, 120}, {s::write, 13, 200}, {s::seek, 0}, {s::read, 400}},
      // Past the end: a hole, then reading across it and beyond the end.
      {{s::seek, 60000}, {s::write, 14, 6}, {s::size}, {s::seek, 49990}, {s::read, 20},
       {s::seek, 59998}, {s::read, 100}, {s::read, 1}, {s::tell}, {s::flush}, {s::size}},
      // A game put back: written, its place taken back, another written over it.
      {{s::seek, 50000}, {s::write, 15, 300}, {s::seek, 50000}, {s::write, 16, 120},
       {s::tell}, {s::flush}, {s::size}},
  };
  // clang-format on
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    run_both(start, table[i]);
  }
}

// Makes writes beyond limit bytes fail (EFBIG) while it lives.
struct file_size_limit {
  rlimit old{};
  void (*old_handler)(int) = nullptr;
  explicit file_size_limit(long limit) {
    old_handler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit r = old;
    r.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~file_size_limit() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
  }
};

// A write that fails when the buffer is written is reported once by the call
// that wrote it (flush, sync, close, or a write that needed the room), and
// the file then holds what an unbuffered write would have put there.
TEST_F(BufferedWrites, AFailedWriteIsReportedWhereTheBufferIsWritten) {
  const std::string msg = "error writing file \"" + path("f") + "\"\n";
  // The limit leaves room for the captured messages, which go to a file too.
  constexpr long limit_at = 4106;
  const std::string bytes(8000, 'x');
  enum class writer { flush, sync, close, next_write };
  for (writer w : {writer::flush, writer::sync, writer::close, writer::next_write}) {
    SCOPED_TRACE(static_cast<int>(w));
    ASSERT_TRUE(write_file(path("f"), "0123456789"));
    file_handle* f = file_open(sink, path("f").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(file_seek(f, 10), 0);
    ASSERT_EQ(output_of([&] { EXPECT_EQ(file_write(f, bytes.data(), bytes.size()), 8000); }), "");
    int r = 0;
    std::string out;
    {
      file_size_limit limit(limit_at);
      switch (w) {
        case writer::flush:
          out = output_of([&] { r = file_flush(f); });
          break;
        case writer::sync:
          out = output_of([&] { r = file_sync(f); });
          break;
        case writer::close:
          out = output_of([&] { r = file_close(f); });
          f = nullptr;
          break;
        case writer::next_write: {
          const std::string more(file_buffer_size, 'y');
          long n = 0;
          out = output_of([&] { n = file_write(f, more.data(), more.size()); });
          r = n == static_cast<long>(more.size()) ? 0 : -1;
          break;
        }
      }
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(out, msg);
    // The bytes up to the limit are in the file, as a write cut short leaves them.
    EXPECT_EQ(read_file(path("f")), "0123456789" + std::string(limit_at - 10, 'x'));
    if (f != nullptr) {
      // The lost bytes are not written again later.
      EXPECT_EQ(output_of([&] { EXPECT_EQ(file_close(f), 0); }), "");
      EXPECT_EQ(read_file(path("f")).size(), static_cast<std::size_t>(limit_at));
    }
  }
}

// The file is cut back, and bytes still unwritten are dropped with the rest.
TEST_F(BufferedWrites, TruncateDropsUnwrittenBytes) {
  ASSERT_TRUE(write_file(path("t"), "0123456789"));
  file_handle* f = file_open(sink, path("t").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(file_seek(f, 10), 0);
  ASSERT_EQ(file_write(f, "abcdef", 6), 6);
  EXPECT_EQ(file_size(f), 16);
  EXPECT_EQ(file_truncate(f, 4), 0);
  EXPECT_EQ(file_size(f), 4);
  char c[4];
  ASSERT_EQ(file_seek(f, 0), 0);
  EXPECT_EQ(file_read(f, c, 4), 4);
  EXPECT_EQ(file_close(f), 0);
  EXPECT_EQ(read_file(path("t")), "0123");
}

}  // namespace
