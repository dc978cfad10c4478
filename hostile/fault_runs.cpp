#include "hostile/fault_runs.h"

// The store headers come first: they include <fcntl.h> in their own way.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"
#include "rkbase/walk/walker.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// Long enough for a sanitizer build on a busy machine; the runs take a
// fraction of a second.
constexpr int run_limit_seconds = 60;

std::vector<char*> make_argv(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int wait_status(pid_t pid) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

// The environment of a run: this process's own, and for a full disk the
// preloaded library with the space left. A sanitizer runtime would refuse a
// library loaded before it unless told not to check.
std::vector<std::string> run_environment(const write_limit& limit) {
  std::vector<std::string> env;
  std::string asan_options;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    if (v.rfind("ASAN_OPTIONS=", 0) == 0)
      asan_options = v.substr(13);
    else if (v.rfind("LD_PRELOAD=", 0) != 0 && v.rfind("RK_DISK_SPACE=", 0) != 0 &&
             v.rfind("RK_KILL_AFTER=", 0) != 0 && v.rfind("RK_STEP_COUNT=", 0) != 0)
      env.push_back(v);
  }
  std::string preload;
  if (limit.disk_space >= 0) {
    preload = RK_FULL_DISK_LIB;
    env.push_back("RK_DISK_SPACE=" + std::to_string(limit.disk_space));
  } else if (limit.kill_after_steps > 0 || !limit.step_count_file.empty()) {
    preload = RK_KILL_AFTER_LIB;
    if (limit.kill_after_steps > 0)
      env.push_back("RK_KILL_AFTER=" + std::to_string(limit.kill_after_steps));
    if (!limit.step_count_file.empty()) env.push_back("RK_STEP_COUNT=" + limit.step_count_file);
  }
  if (!preload.empty()) {
    env.push_back("LD_PRELOAD=" + preload);
    if (!asan_options.empty()) asan_options += ":";
    asan_options += "verify_asan_link_order=0";
  }
  if (!asan_options.empty()) env.push_back("ASAN_OPTIONS=" + asan_options);
  return env;
}

// Forks and execs path with argv and envp in cwd, standard input from
// /dev/null and both outputs on out_fd. Between the fork and the exec the
// child only makes calls that are safe there. Returns the child's id, or -1.
pid_t spawn(const std::string& path, std::vector<char*>& argv, std::vector<char*>& envp,
            const std::string& cwd, int out_fd, long file_size) {
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (file_size >= 0) {
      // The ignored signal stays ignored across the exec; the write then
      // fails with EFBIG instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit rl;
      if (getrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
      rl.rlim_cur = static_cast<rlim_t>(file_size);
      if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
    }
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(null_fd);
  return pid;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

stored_db read_stored(const std::string& db) {
  stored_db s;
  // The messages of the store and the walk go to a silenced sink.
  log_sink sink;
  log_silence silence(sink);
  game_db* d = db_open(sink, db.c_str(), db_mode::read_only);
  if (d == nullptr) return s;
  s.opened = true;
  s.count = d->count;
  game_rec* g = game_new(sink);
  walker w(sink);
  for (uint32_t i = 1; i <= d->count + 1; ++i) s.offsets.push_back(index_game_offset(d, i));
  for (uint32_t i = 1; i <= d->count && s.problem.empty(); ++i) {
    g->number = i;
    int r = game_read(d, g);
    if (r != 0) {
      s.problem = "game " + std::to_string(i) + " does not read (" + std::to_string(r) + ")";
    } else if (w.walk(g) != 0) {
      s.problem = "game " + std::to_string(i) + " does not replay";
    } else {
      const long end = file_tell(d->games);
      const uint32_t start = s.offsets[i - 1];
      std::string bytes(static_cast<std::size_t>(end < start ? 0 : end - start), '\0');
      if (end < start || pread(d->games->fd, bytes.data(), bytes.size(), start) !=
                             static_cast<ssize_t>(bytes.size()))
        s.problem = "game " + std::to_string(i) + " cannot be read again";
      s.games.push_back(bytes);
    }
    game_clear(g);
  }
  game_free(g);
  db_close(d);
  return s;
}

db_files save_db(const std::string& db) { return {read_file(db + ".cbf"), read_file(db + ".cbi")}; }

bool restore_db(const std::string& db, const db_files& files) {
  return write_file(db + ".cbf", files.cbf) && write_file(db + ".cbi", files.cbi);
}

limited_run run_limited(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd, write_limit limit) {
  limited_run r;
  const std::string path = program_path(program);
  std::vector<char*> argv = make_argv(path, args);
  std::vector<std::string> env = run_environment(limit);
  std::vector<char*> envp = pointers(env);
  int out[2];
  if (pipe(out) != 0) return r;
  pid_t pid = spawn(path, argv, envp, cwd, out[1], limit.file_size);
  close(out[1]);
  // A program that loops on a failing write would hang the test: past the
  // limit it is killed, and its status then tells of the signal.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run_limit_seconds);
  bool killed = false;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed && pid > 0) {
      kill(pid, SIGKILL);
      killed = true;
    }
    pollfd p = {out[0], POLLIN, 0};
    int ready = poll(&p, 1, killed ? -1 : static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    ssize_t k = read(out[0], buf, sizeof buf);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    r.out.append(buf, static_cast<std::size_t>(k));
  }
  close(out[0]);
  if (pid > 0) r.status = wait_status(pid);
  return r;
}

int run_and_kill(const std::string& program, const std::vector<std::string>& args,
                 const std::string& cwd, long delay_us) {
  const std::string path = program_path(program);
  std::vector<char*> argv = make_argv(path, args);
  std::vector<std::string> env = run_environment({});
  std::vector<char*> envp = pointers(env);
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0) return -1;
  pid_t pid = spawn(path, argv, envp, cwd, null_fd, -1);
  close(null_fd);
  if (pid < 0) return -1;
  if (delay_us > 0) usleep(static_cast<useconds_t>(delay_us));
  // A program that has already ended is a zombie until waited for: the kill
  // cannot reach another process.
  kill(pid, SIGKILL);
  return wait_status(pid);
}

long timed_run_us(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, int* status) {
  auto t0 = std::chrono::steady_clock::now();
  limited_run r = run_limited(program, args, cwd, {});
  auto t1 = std::chrono::steady_clock::now();
  *status = r.status;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count());
}

stored_db expect_sound_after(const std::string& db, const stored_db& before,
                             const stored_db& reference, const std::string& what) {
  SCOPED_TRACE(what);
  stored_db after = read_stored(db);
  EXPECT_TRUE(after.opened) << "the database does not open";
  if (!after.opened) return after;
  EXPECT_EQ(after.problem, "");
  EXPECT_EQ(after.games.size(), after.count) << "counted games that do not read whole";
  run_result v = run_program("rkverify", {"-q", db}, "", "", run_limit_seconds);
  EXPECT_EQ(v.status, 0) << v.out;

  EXPECT_GE(after.count, before.count) << "games stored before the run were lost";
  for (uint32_t i = 0; i < before.count && i < after.games.size(); ++i) {
    EXPECT_EQ(after.offsets[i], before.offsets[i]) << "game " << i + 1 << " moved";
    EXPECT_TRUE(after.games[i] == before.games[i]) << "game " << i + 1 << " changed";
  }
  EXPECT_LE(after.count, reference.count) << "more games than a complete run stores";
  for (uint32_t i = before.count; i < after.games.size() && i < reference.games.size(); ++i)
    EXPECT_TRUE(after.games[i] == reference.games[i]) << "game " << i + 1 << " is not whole";
  return after;
}

std::string sample_pgn(int copies) {
  const std::string one = read_file(RK_SAMPLE_PGN);
  std::string text;
  for (int i = 0; i < copies; ++i) text += one + "\n";
  return text;
}

void make_sample_db(const std::string& dir_path, const std::string& name, int copies) {
  ASSERT_TRUE(write_file(dir_path + "/" + name + ".pgn", sample_pgn(copies)));
  run_result r = run_program("rktext", {"-q", "-i", name + ".pgn", name}, dir_path);
  ASSERT_EQ(r.status, 0) << r.out;
}
