// Programs on one database at once: every run either finishes or is refused
// before it reads or writes anything, no game of a finished run is lost or
// stored twice, and a lock never outlives the process that held it.
// file.h goes before <fcntl.h> (see file.h).
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "hostile/fault_runs.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

extern char** environ;

namespace {

// The refusal names the database as the program knows it: names found by a
// pattern (rkverify, rkjoin) are upper-cased.
bool says_in_use(const std::string& out) {
  return out.find("database \"db\" is in use by another program") != std::string::npos ||
         out.find("database \"DB\" is in use by another program") != std::string::npos;
}

// A program started in the background, its output going to a file.
struct started_run {
  pid_t pid = -1;
  std::string out_path;
};

started_run start(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& out_path) {
  started_run run;
  run.out_path = out_path;
  const std::string path = program_path(program);
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&run.pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    run.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// Exit status, or 128 + signal.
int finish(const started_run& run) {
  int status = 0;
  if (run.pid < 0 || waitpid(run.pid, &status, 0) != run.pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The sample games with every event renamed after run and copy, so that each
// game of each run is told from every other by its bytes.
std::string tagged_pgn(int run, int copies) {
  const std::string one = sample_pgn(1);
  std::string text;
  for (int c = 0; c < copies; ++c) {
    std::string copy = one;
    const std::string tag = "[Event \"";
    const std::string mark = tag + "r" + std::to_string(run) + "c" + std::to_string(c) + " ";
    for (std::size_t at = copy.find(tag); at != std::string::npos;
         at = copy.find(tag, at + mark.size()))
      copy.replace(at, tag.size(), mark);
    text += copy + "\n";
  }
  return text;
}

// How many times each game's bytes occur in the database.
std::map<std::string, int> game_counts(const std::string& db) {
  stored_db s = read_stored(db);
  EXPECT_TRUE(s.opened) << db;
  EXPECT_EQ(s.problem, "") << db;
  std::map<std::string, int> counts;
  for (const std::string& g : s.games) ++counts[g];
  return counts;
}

void add_counts(std::map<std::string, int>* to, const std::map<std::string, int>& from) {
  for (const auto& [game, n] : from) (*to)[game] += n;
}

class concurrent : public ::testing::Test {
 protected:
  temp_dir dir;
  std::string db = dir.file("db");

  void SetUp() override {
    make_sample_db(dir.path, "db", 2);
    make_sample_db(dir.path, "src", 1);
    ASSERT_TRUE(write_file(dir.file("in.pgn"), tagged_pgn(9, 1)));
    ASSERT_EQ(run_program("rkpos", {"-q", "-e", "in.epd", "src"}, dir.path).status, 0);
  }
};

struct invocation {
  std::vector<std::string> words;  // program and arguments
  bool writes;                     // writes the database "db"
};

const std::vector<invocation> invocations = {
    {{"rkcatalog", "db"}, false},
    {{"rktext", "-e", "out.pgn", "db"}, false},
    {{"rkverify", "db"}, false},
    {{"rkverify", "-d", "dups.txt", "db"}, false},
    {{"rkpos", "-e", "out.epd", "db"}, false},
    {{"rkopening", "db"}, false},
    {{"rkjoin", "-o", "joined", "db"}, false},
    {{"rkfind", "-D", "-o", "found", "db"}, false},
    {{"rktext", "-i", "in.pgn", "db"}, true},
    {{"rkpos", "-i", "in.epd", "db"}, true},
    {{"rkjoin", "-o", "db", "src"}, true},
    {{"rkjoin", "-s", "-o", "db", "src"}, true},
    {{"rkorder", "db"}, true},
};

// Another program holds the database's lock (this test process, on its index
// file): with an exclusive lock every run is refused, with a shared one the
// runs that write; a refused run says so, ends with status 1 and leaves the
// database's files as they were.
TEST_F(concurrent, HeldLockRefusesWhatConflictsBeforeAnythingIsDone) {
  log_sink sink;
  for (bool exclusive : {true, false}) {
    file_handle* holder = file_open(sink, dir.file("db.cbi").c_str(), "rb");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(file_lock(holder, exclusive), 0);
    const db_files before = save_db(db);
    for (const invocation& inv : invocations) {
      const std::vector<std::string> args(inv.words.begin() + 1, inv.words.end());
      std::string what = (exclusive ? "exclusive: " : "shared: ") + inv.words[0];
      for (const std::string& a : args) what += " " + a;
      SCOPED_TRACE(what);
      run_result r = run_program(inv.words[0], args, dir.path, "", 60);
      const bool refused = exclusive || inv.writes;
      if (refused) {
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(says_in_use(r.out)) << r.out;
        const db_files after = save_db(db);
        EXPECT_TRUE(after.cbf == before.cbf && after.cbi == before.cbi);
        for (const char* out :
             {"out.pgn", "out.epd", "dups.txt", "db.fbk", "joined.cbf", "found.cbf"})
          EXPECT_FALSE(file_exists(dir.file(out))) << out;
      } else {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_FALSE(says_in_use(r.out)) << r.out;
      }
      for (const char* out : {"out.pgn", "out.epd", "dups.txt", "db.fbk", "joined.cbf",
                              "joined.cbi", "found.cbf", "found.cbi"})
        unlink(dir.file(out).c_str());
    }
    file_close(holder);
  }
}

// Writers started together on one database, round after round: each either
// finishes (status 0) or is refused (status 1, saying so); afterwards the
// database passes the checker and holds the games it held before plus every
// game of each finished import or merge, each exactly once.
TEST_F(concurrent, WritersAtOnceLoseNoGame) {
  constexpr int copies = 60;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(write_file(dir.file("run" + std::to_string(k) + ".pgn"), tagged_pgn(k, copies)));
    // The games each import adds, from an import of its own.
    ASSERT_EQ(run_program("rktext", {"-q", "-i", "run" + std::to_string(k) + ".pgn",
                                     "ref" + std::to_string(k)},
                          dir.path)
                  .status,
              0);
  }
  const std::vector<std::vector<std::vector<std::string>>> rounds = {
      {{"rktext", "-q", "-i", "run0.pgn", "db"},
       {"rktext", "-q", "-i", "run1.pgn", "db"},
       {"rktext", "-q", "-i", "run2.pgn", "db"}},
      {{"rktext", "-q", "-i", "run0.pgn", "db"}, {"rkjoin", "-q", "-o", "db", "ref1"}},
      {{"rktext", "-q", "-i", "run1.pgn", "db"}, {"rkorder", "-q", "db"}},
      {{"rkorder", "-q", "db"}, {"rkorder", "-q", "-k", "wb", "db"}},
      {{"rkorder", "-q", "db"}, {"rkcatalog", "-q", "db"}, {"rktext", "-q", "-e", "x.pgn", "db"}},
  };
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::map<std::string, int> expected = game_counts(db);
    std::vector<started_run> runs;
    for (std::size_t k = 0; k < rounds[round].size(); ++k) {
      const auto& words = rounds[round][k];
      runs.push_back(start(words[0], std::vector<std::string>(words.begin() + 1, words.end()),
                           dir.path, dir.file("run" + std::to_string(k) + ".out")));
      ASSERT_GT(runs.back().pid, 0);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const auto& words = rounds[round][k];
      const int status = finish(runs[k]);
      const std::string out = read_file(runs[k].out_path);
      EXPECT_TRUE(status == 0 || (status == 1 && says_in_use(out)))
          << words[0] << " status " << status << ": " << out;
      if (status != 0) continue;
      const std::string& last = words.back();
      if (words[0] == "rktext" && words[2] == "-i")
        add_counts(&expected, game_counts(dir.file("ref" + std::string(1, words[3][3]))));
      if (words[0] == "rkjoin") add_counts(&expected, game_counts(dir.file(last)));
    }
    EXPECT_EQ(game_counts(db), expected);
    EXPECT_EQ(run_program("rkverify", {"-q", "db"}, dir.path).status, 0);
  }
}

// A holder killed in the middle of its run leaves no lock behind.
TEST_F(concurrent, KilledHolderLeavesNoLock) {
  ASSERT_TRUE(write_file(dir.file("big.pgn"), tagged_pgn(0, 400)));
  started_run run = start("rktext", {"-q", "-i", "big.pgn", "db"}, dir.path, dir.file("big.out"));
  ASSERT_GT(run.pid, 0);
  // Waits until the import holds its lock.
  bool held = false;
  log_sink sink;
  for (int k = 0; k < 2000 && !held; ++k) {
    file_handle* probe = file_open(sink, dir.file("db.cbi").c_str(), "rb");
    ASSERT_NE(probe, nullptr);
    held = file_lock(probe, false) == -1;
    file_close(probe);
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(held) << "the import never held its lock";
  kill(run.pid, SIGKILL);
  EXPECT_EQ(finish(run), 128 + SIGKILL);
  run_result r = run_program("rkcatalog", {"-q", "db"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(run_program("rkverify", {"-q", "db"}, dir.path).status, 0);
}

}  // namespace
