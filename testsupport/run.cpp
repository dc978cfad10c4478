/*
 * Starts a program in a forked child whose standard streams are pipes, feeds its input and
 * collects both outputs in one poll loop, then reaps the child and turns its wait status into a
 * run_result. exec_in and program_path do the child's side and the name lookup, and the terminal
 * runner uses them too.
 */
#include "testsupport/run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#ifndef RK_BIN_DIR
#define RK_BIN_DIR "."
#endif

void exec_in(const std::string& path, const std::vector<std::string>& args,
             const std::string& cwd) {
  // Exit codes 126 and 127 follow the shell's convention, so the parent sees a failed chdir or
  // execv as an ordinary exit status.
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

std::string program_path(const std::string& program) {
  // A name containing a slash is used as a path unchanged; "rktext" becomes RK_BIN_DIR +
  // "/rktext".
  if (program.find('/') != std::string::npos) return program;
  return std::string(RK_BIN_DIR) + "/" + program;
}

run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& stdin_text,
                       int timeout_seconds) {
  run_result r;
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return r;
  std::string path = program_path(program);
  pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // The child keeps only its ends on 0, 1 and 2; closing all six descriptors stops it holding a
    // pipe open, which would keep the parent from ever seeing end of file.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(in[0]); close(in[1]); close(out[0]); close(out[1]); close(err[0]); close(err[1]);
    exec_in(path, args, cwd);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // With SIGPIPE ignored, writing to a program that has stopped reading fails with an error, which
  // closes the input, instead of killing the test.
  std::signal(SIGPIPE, SIG_IGN);
  // Feed stdin and drain both outputs together so that no pipe fills up.
  size_t fed = 0;
  int in_fd = in[1];
  if (stdin_text.empty()) { close(in_fd); in_fd = -1; }
  bool out_open = true, err_open = true;
  char buf[65536];
  using clock = std::chrono::steady_clock;
  const clock::time_point deadline = clock::now() + std::chrono::seconds(timeout_seconds);
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    int io = -1, oo = -1, eo = -1;
    if (in_fd >= 0) { io = n; fds[n++] = {in_fd, POLLOUT, 0}; }
    if (out_open) { oo = n; fds[n++] = {out[0], POLLIN, 0}; }
    if (err_open) { eo = n; fds[n++] = {err[0], POLLIN, 0}; }
    int wait_ms = -1;
    if (timeout_seconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
      if (left.count() <= 0) {
        // Killing the program closes its ends of the pipes, which ends the loop.
        if (!r.timed_out) kill(pid, SIGKILL);
        r.timed_out = true;
        // After the kill, polling goes on in 100 ms steps until both outputs reach end of file.
        left = std::chrono::milliseconds(100);
      }
      wait_ms = static_cast<int>(left.count());
    }
    int ready = poll(fds, static_cast<nfds_t>(n), wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (io >= 0 && fds[io].revents) {
      ssize_t w = write(in_fd, stdin_text.data() + fed, stdin_text.size() - fed);
      if (w > 0) fed += static_cast<size_t>(w);
      // A short write keeps the rest for the next ready poll; an error or the last byte closes the
      // pipe so the child sees end of file.
      if (w <= 0 || fed == stdin_text.size()) { close(in_fd); in_fd = -1; }
    }
    if (oo >= 0 && fds[oo].revents) {
      ssize_t k = read(out[0], buf, sizeof buf);
      if (k > 0) r.out.append(buf, static_cast<size_t>(k)); else out_open = false;
    }
    if (eo >= 0 && fds[eo].revents) {
      ssize_t k = read(err[0], buf, sizeof buf);
      if (k > 0) r.err.append(buf, static_cast<size_t>(k)); else err_open = false;
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out[0]);
  close(err[0]);
  int st = 0;
  if (timeout_seconds > 0) {
    // A program may close its outputs and still run on.
    for (;;) {
      pid_t w = waitpid(pid, &st, WNOHANG);
      if (w == pid || (w < 0 && errno != EINTR)) break;
      if (clock::now() >= deadline && !r.timed_out) {
        kill(pid, SIGKILL);
        r.timed_out = true;
      }
      usleep(10000);
    }
  } else {
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
  }
  // For example, a SIGKILL gives 128 + 9 = 137.
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  else if (WIFSIGNALED(st)) r.status = 128 + WTERMSIG(st);
  return r;
}
