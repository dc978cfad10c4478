// A disk that fills up, for a program started with this library preloaded
// (LD_PRELOAD): RK_DISK_SPACE bytes may still be added to regular files, all
// of them together; a write that would grow the files beyond that is cut
// short where the space ends, and the next one fails with ENOSPC, as on a real
// disk. Writes within a file's present size cost nothing. Other descriptors
// (pipes, terminals) are not affected. Only write(2) and pwrite(2) called
// through the dynamic linker are limited, which is how the programs write
// their databases.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using write_fn = ssize_t (*)(int, const void*, size_t);

write_fn real_write() {
  static write_fn next = reinterpret_cast<write_fn>(dlsym(RTLD_NEXT, "write"));
  return next;
}

// Bytes still free; negative: no limit (the variable is not set).
long long& space_left() {
  static long long left = [] {
    const char* v = std::getenv("RK_DISK_SPACE");
    return v == nullptr ? -1LL : std::atoll(v);
  }();
  return left;
}

// The write of count bytes at pos through the real call: as much as the
// space left allows.
template <typename Write>
ssize_t limited(int fd, size_t count, off_t pos, Write next) {
  long long& left = space_left();
  struct stat st;
  if (left < 0 || count == 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return next(count);
  const long long end = static_cast<long long>(pos) + static_cast<long long>(count);
  const long long size = st.st_size;
  if (end - size <= left) {
    ssize_t w = next(count);
    if (w > 0 && pos + w > size) left -= pos + w - size;
    return w;
  }
  // Only what ends where the space runs out is written.
  const long long room = size + left - pos;
  if (room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t w = next(static_cast<size_t>(room));
  if (w > 0 && pos + w > size) left -= pos + w - size;
  return w;
}

template <typename F>
F next_fn(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  write_fn next = real_write();
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  struct stat st;
  if (space_left() < 0 || count == 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return next(fd, buf, count);
  const off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return next(fd, buf, count);
  return limited(fd, count, pos, [&](size_t n) { return next(fd, buf, n); });
}

// Positional writes (the buffered files of the store) fill the disk the same way.
using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);

static ssize_t limited_pwrite(pwrite_fn next, int fd, const void* buf, size_t count, off_t pos) {
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return limited(fd, count, pos, [&](size_t n) { return next(fd, buf, n, pos); });
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t count, off_t pos) {
  static auto next = next_fn<pwrite_fn>("pwrite");
  return limited_pwrite(next, fd, buf, count, pos);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t count, off_t pos) {
  static auto next = next_fn<pwrite_fn>("pwrite64");
  return limited_pwrite(next, fd, buf, count, pos);
}
