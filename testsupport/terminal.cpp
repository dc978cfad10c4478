#include "testsupport/terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Opens a pseudo-terminal that passes output bytes unchanged. 0, or -1.
int open_terminal(int* master, int* slave) {
  if (openpty(master, slave, nullptr, nullptr, nullptr) != 0) return -1;
  termios tio{};
  if (tcgetattr(*slave, &tio) == 0) {
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (tcsetattr(*slave, TCSANOW, &tio) == 0) return 0;
  }
  close(*master);
  close(*slave);
  return -1;
}

// Reads master until no writer is left on the terminal (the read then fails
// with EIO) and appends what it read to out.
void read_all(int master, std::string* out) {
  char buf[4096];
  for (;;) {
    const ssize_t k = read(master, buf, sizeof buf);
    if (k > 0)
      out->append(buf, static_cast<std::size_t>(k));
    else if (k < 0 && errno == EINTR)
      continue;
    else
      return;
  }
}

}  // namespace

run_result run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                           const std::string& cwd) {
  run_result r;
  int master = -1, slave = -1;
  if (open_terminal(&master, &slave) != 0) return r;
  const std::string path = program_path(program);
  const pid_t pid = fork();
  if (pid < 0) {
    close(master);
    close(slave);
    return r;
  }
  if (pid == 0) {
    const int null_in = open("/dev/null", O_RDONLY);
    if (null_in < 0 || dup2(null_in, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(126);
    close(master);
    close(slave);
    exec_in(path, args, cwd);
  }
  close(slave);
  // Read while the program runs: the terminal holds only a few kilobytes.
  read_all(master, &r.out);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  close(master);
  return r;
}

std::string capture_on_terminal(const std::function<void()>& body, bool* ok) {
  *ok = false;
  int master = -1, slave = -1;
  if (open_terminal(&master, &slave) != 0) return "";
  std::fflush(stdout);
  const int saved = dup(1);
  if (saved < 0 || dup2(slave, 1) < 0) {
    close(master);
    close(slave);
    if (saved >= 0) close(saved);
    return "";
  }
  close(slave);
  body();
  std::fflush(stdout);
  // Back to the saved output: the terminal then has no writer left, and its
  // reader sees the end after the bytes written. body writes far less than
  // the terminal holds.
  dup2(saved, 1);
  close(saved);
  std::string out;
  read_all(master, &out);
  close(master);
  *ok = true;
  return out;
}
