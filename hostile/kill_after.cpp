// Kills a program at an exact step of its work on disk, for a program started
// with this library preloaded (LD_PRELOAD). A step is one call that changes
// what the disk holds: a write or pwrite to a regular file, an fsync, a
// truncation, a rename, a link or an unlink, each counted once it has returned.
//   RK_KILL_AFTER=N   the process sends itself SIGKILL as soon as step N has
//                     returned (N >= 1); 0 or unset: never.
//   RK_STEP_COUNT=F   at exit, the number of steps taken is written to file F
//                     (a run that was not killed tells how many steps it takes,
//                     so that a test can then kill it after each of them).
// Only calls through the dynamic linker are seen, which is how the programs
// reach these functions.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

long kill_after() {
  static const long n = [] {
    const char* v = std::getenv("RK_KILL_AFTER");
    return v == nullptr ? 0L : std::atol(v);
  }();
  return n;
}

long steps = 0;

// Counts a step that has just returned, and ends the process at the chosen one.
void step_done() {
  ++steps;
  if (kill_after() > 0 && steps >= kill_after()) raise(SIGKILL);
}

bool regular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

template <typename F>
F next_fn(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Writes the step count when the program ends normally.
struct step_report {
  ~step_report() {
    const char* path = std::getenv("RK_STEP_COUNT");
    if (path == nullptr) return;
    using fopen_fn = FILE* (*)(const char*, const char*);
    FILE* f = next_fn<fopen_fn>("fopen")(path, "w");
    if (f == nullptr) return;
    fprintf(f, "%ld\n", steps);
    fclose(f);
  }
} report;

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto next = next_fn<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  int r = next(path, flags, mode);
  if ((flags & O_CREAT) != 0) step_done();
  return r;
}

ssize_t write(int fd, const void* buf, size_t count) {
  static auto next = next_fn<ssize_t (*)(int, const void*, size_t)>("write");
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  const bool counted = count > 0 && regular(fd);
  ssize_t r = next(fd, buf, count);
  if (counted) step_done();
  return r;
}

using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);

// A positional write through next, counted as one step like write.
static ssize_t counted_pwrite(pwrite_fn next, int fd, const void* buf, size_t count, off_t pos) {
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  const bool counted = count > 0 && regular(fd);
  ssize_t r = next(fd, buf, count, pos);
  if (counted) step_done();
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t pos) {
  static auto next = next_fn<pwrite_fn>("pwrite");
  return counted_pwrite(next, fd, buf, count, pos);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t pos) {
  static auto next = next_fn<pwrite_fn>("pwrite64");
  return counted_pwrite(next, fd, buf, count, pos);
}

int fsync(int fd) {
  static auto next = next_fn<int (*)(int)>("fsync");
  int r = next(fd);
  step_done();
  return r;
}

int fdatasync(int fd) {
  static auto next = next_fn<int (*)(int)>("fdatasync");
  int r = next(fd);
  step_done();
  return r;
}

int ftruncate(int fd, off_t length) {
  static auto next = next_fn<int (*)(int, off_t)>("ftruncate");
  int r = next(fd, length);
  step_done();
  return r;
}

int rename(const char* from, const char* to) {
  static auto next = next_fn<int (*)(const char*, const char*)>("rename");
  int r = next(from, to);
  step_done();
  return r;
}

int renameat2(int olddir, const char* from, int newdir, const char* to, unsigned int flags) {
  static auto next =
      next_fn<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  int r = next(olddir, from, newdir, to, flags);
  step_done();
  return r;
}

int link(const char* from, const char* to) {
  static auto next = next_fn<int (*)(const char*, const char*)>("link");
  int r = next(from, to);
  step_done();
  return r;
}

int unlink(const char* path) {
  static auto next = next_fn<int (*)(const char*)>("unlink");
  int r = next(path);
  step_done();
  return r;
}

}  // extern "C"
