// Files that are not what a run may write or read: a text or book output that
// is one of the database's own files is refused before anything is written; a
// database on read-only media is read by every program that only reads; a
// database file that is not a regular file is refused instead of waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostile/fault_runs.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

class safe_files : public ::testing::Test {
 protected:
  temp_dir dir;
  void SetUp() override { make_sample_db(dir.path, "games", 1); }
};

// Every output a program writes, named as one of the database's files in the
// ways a user might spell it: refused with status 1, both files unchanged.
TEST_F(safe_files, OutputsNamedOntoTheDatabaseAreRefused) {
  ASSERT_EQ(symlink("games.cbi", dir.file("link.pgn").c_str()), 0);
  const db_files before = save_db(dir.file("games"));
  struct output_case {
    std::vector<std::string> words;
    std::string target;  // as the message names it
    int status;
  };
  const std::vector<output_case> cases = {
      {{"rktext", "-e", "games.cbf", "games"}, "games.cbf", 1},
      {{"rktext", "-e", "-a", "./games.cbi", "games"}, "./games.cbi", 1},
      {{"rktext", "-e", "link.pgn", "games"}, "link.pgn", 1},
      {{"rkpos", "-e", "games.cbf", "games"}, "games.cbf", 1},
      {{"rkpos", "-e", "-a", "link.pgn", "games"}, "link.pgn", 1},
      {{"rkverify", "-d", "games.cbi", "games"}, "games.cbi", 1},
  };
  for (const output_case& c : cases) {
    std::string what;
    for (const std::string& w : c.words) what += w + " ";
    SCOPED_TRACE(what);
    run_result r = run_program(c.words[0], std::vector<std::string>(c.words.begin() + 1, c.words.end()),
                               dir.path, "", 60);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find("refusing to write \"" + c.target + "\": it is a file of database "),
              std::string::npos)
        << r.out;
    const db_files after = save_db(dir.file("games"));
    EXPECT_TRUE(after.cbf == before.cbf && after.cbi == before.cbi) << "the database changed";
  }
}

// Text outputs that cannot be written whole (a full disk): the run says so,
// naming the file, and fails.
TEST_F(safe_files, TextOutputsOnAFullDiskFail) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> runs = {
      {"rktext", "-q", "-e", "/dev/full", "games"},
      {"rktext", "-q", "-e", "-f", "cb", "/dev/full", "games"},
      {"rkpos", "-q", "-e", "/dev/full", "games"},
      {"rkverify", "-q", "-d", "/dev/full", "games"},
  };
  for (const auto& words : runs) {
    SCOPED_TRACE(words[0] + " " + words[2]);
    run_result r = run_program(words[0], std::vector<std::string>(words.begin() + 1, words.end()),
                               dir.path, "", 60);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("error writing \"/dev/full\"\n"), std::string::npos) << r.out;
  }
  // The text on standard output, which is the full disk: the message goes
  // to standard error.
  for (const char* program : {"rktext", "rkpos"}) {
    SCOPED_TRACE(program);
    const std::string command = program_path(program) + " -q -e - games > /dev/full";
    run_result r = run_program("/bin/sh", {"-c", command}, dir.path, "", 60);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "error writing \"-\"\n");
  }
}

// A FIFO named as a database file: every program says so at once.
TEST_F(safe_files, FifoDatabaseFilesAreRefused) {
  ASSERT_EQ(mkfifo(dir.file("pipe.cbf").c_str(), 0600), 0);
  ASSERT_TRUE(write_file(dir.file("pipe.cbi"), read_file(dir.file("games.cbi"))));
  const std::vector<std::vector<std::string>> runs = {
      {"rkcatalog", "pipe"},       {"rktext", "-e", "o.pgn", "pipe"}, {"rkverify", "pipe"},
      {"rkpos", "-e", "o.epd", "pipe"}, {"rkopening", "pipe"},      {"rkorder", "pipe"},
      {"rktext", "-i", "games.pgn", "pipe"},
  };
  for (const auto& words : runs) {
    SCOPED_TRACE(words[0] + " " + words[1]);
    run_result r = run_program(words[0], std::vector<std::string>(words.begin() + 1, words.end()),
                               dir.path, "", 30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.out;
  }
}

// The database's folder and files without write permission, for a user who is
// not root (a root run drops to the user nobody through setpriv): every
// program that only reads works as it does on writable files; a writer fails
// without changing anything.
TEST_F(safe_files, ReadOnlyDatabasesAreRead) {
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed to drop root";
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // The user must be able to reach the test's folder at all.
    for (std::string d = dir.path; d.size() > 1; d = d.substr(0, d.rfind('/'))) {
      struct stat st;
      if (d != dir.path && (stat(d.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0))
        GTEST_SKIP() << d << " is closed to other users";
    }
  }
  // Outputs go to a folder the user may write; the database's own is read-only.
  temp_dir out;
  ASSERT_EQ(chmod(out.path.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.file("games.cbf").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.file("games.cbi").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  const db_files before = save_db(dir.file("games"));
  const std::string db = dir.file("games");
  const std::vector<std::vector<std::string>> readers = {
      {"rkcatalog", "-q", db},
      {"rktext", "-q", "-e", out.file("g.pgn"), db},
      {"rkverify", "-q", db},
      {"rkverify", "-q", "-d", out.file("dups.txt"), db},
      {"rkpos", "-q", "-e", out.file("g.epd"), db},
      {"rkjoin", "-q", "-o", out.file("joined"), db},
  };
  for (const auto& words : readers) {
    SCOPED_TRACE(words[0] + " " + words[1] + " " + words[2]);
    std::vector<std::string> args(prefix.begin(), prefix.end());
    args.push_back(program_path(words[0]));
    args.insert(args.end(), words.begin() + 1, words.end());
    const std::string program = args.front();
    args.erase(args.begin());
    run_result r = run_program(program, args, out.path, "", 60);
    EXPECT_EQ(r.status, 0) << r.out;
  }
  EXPECT_GT(read_file(out.file("g.pgn")).size(), 1000u);
  // The book goes beside the database, which the user may not write: no book,
  // status 255, the database as it was.
  std::vector<std::string> args(prefix.begin() + (prefix.empty() ? 0 : 1), prefix.end());
  args.push_back(program_path("rkopening"));
  args.push_back("-q");
  args.push_back(db);
  run_result r = run_program(prefix.empty() ? args.front() : prefix.front(),
                             prefix.empty() ? std::vector<std::string>(args.begin() + 1, args.end())
                                            : args,
                             out.path, "", 60);
  EXPECT_EQ(r.status, 255) << r.out;
  const db_files after = save_db(db);
  EXPECT_TRUE(after.cbf == before.cbf && after.cbi == before.cbi);
  chmod(dir.path.c_str(), 0755);
}

}  // namespace
