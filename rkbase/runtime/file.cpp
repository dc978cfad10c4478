#include "rkbase/runtime/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"

// What a file holds in memory: bytes[0..length) are the file's bytes from
// start on, as read from it or as written by this handle; of them,
// bytes[dirty_from..dirty_to) are written here but not yet to the file (none
// when the two are equal). They are one run, so that they reach the file in
// one write, exactly as the caller wrote them. pos is the file's place for the
// next read or write.
struct file_buffer {
  long start;
  long pos;
  std::size_t length;
  std::size_t dirty_from;
  std::size_t dirty_to;
  uint8_t bytes[file_buffer_size];
};

namespace {

constexpr mode_t create_perms = 0666;

// open(2) flags for a mode string; -1 for a mode the system does not use.
int mode_flags(const char* mode) {
  bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return plus ? O_RDWR : O_RDONLY;
    case 'w':
      // "x" creates only a file that is not there yet ("w+bx").
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT |
             (std::strchr(mode, 'x') != nullptr ? O_EXCL : O_TRUNC);
    default:
      return -1;
  }
}

// Directory part of path as the system understands it: a backslash separates
// directories here as well, so it becomes "/". "." when there is none.
std::string dir_part(const char* path, int dir_len) {
  if (dir_len == 0) return ".";
  std::string dir(path, static_cast<std::size_t>(dir_len));
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir;
}

// Entries of the directory of path (not directories themselves) whose names equal
// path's last component ignoring letter case, except one named exactly `except`.
// Returns how many there are; *found gets the name of the first (may be null).
int case_matches(const char* path, const char* except, std::string* found) {
  int dir_len = name_dir_len(path);
  const char* leaf = path + dir_len;
  if (*leaf == '\0') return 0;
  std::string dir = dir_part(path, dir_len);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  int matches = 0;
  while (const dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, leaf) != 0) continue;
    if (except != nullptr && std::strcmp(e->d_name, except) == 0) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
    if (matches++ == 0 && found != nullptr) *found = e->d_name;
  }
  closedir(d);
  return matches;
}

bool exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// The same path with the directory part spelt as the system understands it.
std::string system_path(const char* path) {
  int dir_len = name_dir_len(path);
  if (dir_len == 0) return path;
  return dir_part(path, dir_len) + (path + dir_len);
}

void release(file_handle* f) {
  std::free(f->buffer);
  std::free(f->name);
  std::free(f);
}

}  // namespace

char* file_real_name(log_sink& sink, const char* path) {
  if (exists(path)) return xstrdup(sink, path);
  std::string sys = system_path(path);
  if (exists(sys.c_str())) return xstrdup(sink, sys.c_str());
  std::string leaf;
  if (case_matches(path, nullptr, &leaf) != 1) return nullptr;
  int dir_len = name_dir_len(path);
  std::string real = dir_len ? dir_part(path, dir_len) + leaf : leaf;
  return xstrdup(sink, real.c_str());
}

bool file_exists_any_case(const char* path) {
  if (exists(path) || exists(system_path(path).c_str())) return true;
  return case_matches(path, nullptr, nullptr) > 0;
}

file_handle* file_open(log_sink& sink, const char* name, const char* mode) {
  int flags = mode_flags(mode);
  char* real = nullptr;
  if (flags >= 0 && (flags & O_CREAT) == 0) real = file_real_name(sink, name);
  const char* path = real ? real : name;
  // O_NONBLOCK keeps a FIFO of the name from stopping the open until a writer
  // comes; only regular files are kept.
  int fd = flags < 0 ? -1 : open(path, flags | O_NONBLOCK, create_perms);
  // A directory is no file at all (as when opened for writing).
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    fd = -1;
  }
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    log_msg(sink, "error opening file \"%s\" (not a regular file)", name);
    std::free(real);
    return nullptr;
  }
  if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    log_msg(sink, "error opening file \"%s\"", name);
    std::free(real);
    return nullptr;
  }
  auto* f = static_cast<file_handle*>(xalloc(sink, sizeof(file_handle)));
  if (f != nullptr && real == nullptr) real = xstrdup(sink, name);
  if (f == nullptr || real == nullptr) {
    close(fd);
    std::free(f);
    std::free(real);
    return nullptr;
  }
  f->name = real;
  f->log = &sink;
  f->fd = fd;
  f->reopen_flags = flags & ~(O_CREAT | O_TRUNC | O_APPEND | O_EXCL);
  // Without memory for the buffer the file is read and written directly, only slower.
  f->buffer = static_cast<file_buffer*>(std::calloc(1, sizeof(file_buffer)));
  return f;
}

namespace {

// A refill reads a whole buffer where the place is within what the buffer
// held or just after it (a file read through from start to end, perhaps
// skipping a little), else this much: a reader that jumps about (a sort
// copying games in their new order) wants one game there, most games are
// smaller than this, and copying a whole buffer for each cost more than the
// game itself.
constexpr std::size_t jump_read_size = 2048;

bool has_unwritten(const file_buffer* b) { return b->dirty_to > b->dirty_from; }

bool read_only(const file_handle* f) { return (f->reopen_flags & O_ACCMODE) == O_RDONLY; }

// Writes count bytes at pos, as many pwrite(2) calls as it takes. False when
// one failed or wrote nothing (a full disk, a file-size limit).
bool write_at(int fd, const uint8_t* p, std::size_t count, long pos) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t w =
        pwrite(fd, p + done, count - done, static_cast<off_t>(pos + static_cast<long>(done)));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Writes the buffer's unwritten bytes to the file. 0, or -1 after "error
// writing file \"%s\"": the bytes are then dropped, not tried again (as an
// unbuffered write that failed), and so is the rest of what the buffer held,
// since part of it may be in the file and part not.
int flush(file_handle* f) {
  file_buffer* b = f->buffer;
  if (!has_unwritten(b)) return 0;
  const bool ok = write_at(f->fd, b->bytes + b->dirty_from, b->dirty_to - b->dirty_from,
                           b->start + static_cast<long>(b->dirty_from));
  b->dirty_from = 0;
  b->dirty_to = 0;
  if (ok) return 0;
  b->length = 0;
  log_msg(*f->log, "error writing file \"%s\"", f->name);
  return -1;
}

// file_read through the buffer: served from it, refilled with one pread(2)
// at the file's place (after writing what is unwritten, so that the file
// holds it); a read as large as the buffer goes straight into the caller's
// memory. Results and messages as file_read.
long buffered_read(file_handle* f, char* p, std::size_t count) {
  file_buffer* b = f->buffer;
  std::size_t done = 0;
  while (done < count) {
    const long end = b->start + static_cast<long>(b->length);
    if (b->pos >= b->start && b->pos < end) {
      const auto at = static_cast<std::size_t>(b->pos - b->start);
      const std::size_t n = std::min(b->length - at, count - done);
      std::memcpy(p + done, b->bytes + at, n);
      done += n;
      b->pos += static_cast<long>(n);
      continue;
    }
    if (flush(f) != 0) {
      if (done > 0) break;
      return -1;
    }
    const bool near = b->pos >= b->start && b->pos <= end + static_cast<long>(file_buffer_size);
    const bool direct = count - done >= file_buffer_size;
    char* into = direct ? p + done : reinterpret_cast<char*>(b->bytes);
    const std::size_t wanted = direct ? count - done : near ? file_buffer_size : jump_read_size;
    const ssize_t r = pread(f->fd, into, wanted, static_cast<off_t>(b->pos));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      if (done > 0) break;
      log_msg(*f->log, "error reading file \"%s\" %s", f->name, "");
      return -1;
    }
    if (r == 0) break;
    if (direct) {
      done += static_cast<std::size_t>(r);
      b->pos += r;
    } else {
      b->start = b->pos;
      b->length = static_cast<std::size_t>(r);
    }
  }
  if (done == 0) log_msg(*f->log, "error reading file \"%s\" %s", f->name, "(EOF)");
  return static_cast<long>(done);
}

// file_write through the buffer. The bytes join the unwritten ones when they
// meet or overlap them within the buffer's room, so that they stay one run;
// otherwise the unwritten bytes are written first. A write as large as the
// buffer goes straight to the file. Returns count, or 0 after the message of
// a failed write (of these bytes or of earlier ones still in the buffer).
long buffered_write(file_handle* f, const char* p, std::size_t count) {
  file_buffer* b = f->buffer;
  std::size_t done = 0;
  while (done < count) {
    const std::size_t left = count - done;
    const bool in_room = b->pos >= b->start && b->pos <= b->start + static_cast<long>(b->length) &&
                         b->pos - b->start < static_cast<long>(file_buffer_size);
    const std::size_t at = in_room ? static_cast<std::size_t>(b->pos - b->start) : 0;
    const std::size_t n = std::min(left, file_buffer_size - at);
    const bool joins =
        in_room && (!has_unwritten(b) || (at <= b->dirty_to && at + n >= b->dirty_from));
    if (!joins) {
      if (flush(f) != 0) return 0;
      if (left >= file_buffer_size) {
        // The buffer's copy of these bytes would be out of date: it is forgotten.
        b->length = 0;
        if (!write_at(f->fd, reinterpret_cast<const uint8_t*>(p + done), left, b->pos)) {
          log_msg(*f->log, "error writing file \"%s\"", f->name);
          return 0;
        }
        b->pos += static_cast<long>(left);
        break;
      }
      if (!in_room) {
        b->start = b->pos;
        b->length = 0;
      }
      continue;
    }
    std::memcpy(b->bytes + at, p + done, n);
    b->dirty_from = has_unwritten(b) ? std::min(b->dirty_from, at) : at;
    b->dirty_to = std::max(b->dirty_to, at + n);
    b->length = std::max(b->length, at + n);
    b->pos += static_cast<long>(n);
    done += n;
  }
  return static_cast<long>(count);
}

}  // namespace

int file_flush(file_handle* f) {
  if (f == nullptr || f->buffer == nullptr) return 0;
  return flush(f);
}

int file_close(file_handle* f) {
  if (f == nullptr) return -1;
  int result = 0;
  if (f->buffer != nullptr && f->fd >= 0 && flush(f) != 0) result = -1;
  if (f->fd >= 0 && close(f->fd) != 0) {
    log_msg(*f->log, "error closing file \"%s\"", f->name);
    result = -1;
  }
  release(f);
  return result;
}

int file_close_delete(file_handle* f) {
  if (f == nullptr) return -1;
  int result = 0;
  if (f->fd >= 0 && close(f->fd) != 0) {
    log_msg(*f->log, "error closing file \"%s\"", f->name);
    result = -1;
  }
  if (unlink(f->name) != 0) {
    log_msg(*f->log, "error deleting file \"%s\"", f->name);
    result = -1;
  }
  release(f);
  return result;
}

int file_truncate(file_handle* f, long size) {
  if (f->buffer != nullptr) {
    file_buffer* b = f->buffer;
    b->length = 0;
    b->dirty_from = 0;
    b->dirty_to = 0;
  }
  return ftruncate(f->fd, static_cast<off_t>(size)) == 0 ? 0 : -1;
}

long file_read(file_handle* f, void* buf, std::size_t count) {
  if (f == nullptr) return -1;
  if (count == 0) return 0;
  if (f->buffer != nullptr) return buffered_read(f, static_cast<char*>(buf), count);
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < count) {
    ssize_t r = read(f->fd, p + done, count - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // Bytes already taken are the caller's; a short count tells it the rest failed.
      if (done > 0) break;
      log_msg(*f->log, "error reading file \"%s\" %s", f->name, "");
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  if (done == 0) log_msg(*f->log, "error reading file \"%s\" %s", f->name, "(EOF)");
  return static_cast<long>(done);
}

int file_read_exact(file_handle* f, void* buf, std::size_t count) {
  long n = file_read(f, buf, count);
  if (n < 0) return -1;
  if (static_cast<std::size_t>(n) == count) return 0;
  // file_read has reported an empty read itself; a partial one is still the end of the file.
  if (n > 0) log_msg(*f->log, "error reading file \"%s\" %s", f->name, "(EOF)");
  return -1;
}

long file_write(file_handle* f, const void* buf, std::size_t count) {
  if (f == nullptr) return -1;
  auto* p = static_cast<const char*>(buf);
  if (count == 0) return 0;
  if (f->buffer != nullptr) {
    // Buffered, the write would fail only when flushed; it fails here, as it
    // always did.
    if (read_only(f)) {
      log_msg(*f->log, "error writing file \"%s\"", f->name);
      return 0;
    }
    return buffered_write(f, p, count);
  }
  std::size_t done = 0;
  while (done < count) {
    ssize_t w = write(f->fd, p + done, count - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  if (done < count) log_msg(*f->log, "error writing file \"%s\"", f->name);
  return static_cast<long>(done);
}

int file_read_byte(file_handle* f) {
  int8_t b = 0;
  if (file_read(f, &b, 1) != 1) return 0;
  return b;
}

int file_write_byte(file_handle* f, int byte) {
  uint8_t b = static_cast<uint8_t>(byte);
  return file_write(f, &b, 1) == 1 ? 1 : 0;
}

uint32_t file_read_u32(file_handle* f) {
  uint8_t b[4];
  if (file_read(f, b, sizeof b) != sizeof b) return 0;
  return get_be32(b);
}

long file_write_u32(file_handle* f, uint32_t v) {
  uint8_t b[4];
  put_be32(b, v);
  return file_write(f, b, sizeof b);
}

int file_seek(file_handle* f, long pos) {
  if (f->buffer != nullptr && pos >= 0) {
    f->buffer->pos = pos;
    return 0;
  }
  if (lseek(f->fd, static_cast<off_t>(pos), SEEK_SET) >= 0) return 0;
  log_msg(*f->log, "error seeking file \"%s\"", f->name);
  return -1;
}

long file_tell(file_handle* f) {
  if (f->buffer != nullptr) return f->buffer->pos;
  const off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos >= 0) return static_cast<long>(pos);
  log_msg(*f->log, "error seeking file \"%s\"", f->name);
  return -1;
}

long file_size(const file_handle* f) {
  struct stat st;
  if (f == nullptr || fstat(f->fd, &st) != 0) return -1;
  const auto size = static_cast<long>(st.st_size);
  const file_buffer* b = f->buffer;
  if (b == nullptr || !has_unwritten(b)) return size;
  return std::max(size, b->start + static_cast<long>(b->dirty_to));
}

namespace {

// Renames old_path to new_path unless new_path exists. The descriptor stays valid
// across a rename, so the open file keeps its place.
bool rename_no_replace(const char* old_path, const char* new_path) {
  if (renameat2(AT_FDCWD, old_path, AT_FDCWD, new_path, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // File systems without the no-replace flag: link() fails when the target exists.
  if (link(old_path, new_path) != 0) return false;
  if (unlink(old_path) == 0) return true;
  unlink(new_path);
  return false;
}

}  // namespace

int file_rename(file_handle* f, const char* new_base) {
  for (const char* p = new_base; *p; ++p) {
    if (is_path_sep(*p)) {
      log_msg(*f->log, "file_rename(): new name contains path seperators!");
      return -1;
    }
  }
  if (std::strchr(new_base, '.') != nullptr) {
    log_msg(*f->log, "file_rename(): new name contains dots!");
    return -1;
  }
  int dir_len = name_dir_len(f->name);
  const char* ext = name_ext(f->name);
  std::string new_path(f->name, static_cast<std::size_t>(dir_len));
  new_path += new_base;
  if (ext != nullptr) new_path += std::string(".") + ext;
  char* new_name = xstrdup(*f->log, new_path.c_str());
  if (new_name == nullptr) return -1;

  // A differently cased entry would be the same file on the original system:
  // refuse it too, unless it is this very file.
  bool taken = case_matches(new_name, f->name + dir_len, nullptr) > 0;
  if (taken || !rename_no_replace(f->name, new_name)) {
    log_msg(*f->log, "error renaming file \"%s\" to \"%s\"", f->name, new_name);
    std::free(new_name);
    return -1;
  }
  std::free(f->name);
  f->name = new_name;
  return 0;
}

int file_lock(file_handle* f, bool exclusive) {
  if (flock(f->fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
  if (errno == EWOULDBLOCK) return -1;
  log_msg(*f->log, "error locking file \"%s\"", f->name);
  return -2;
}

bool file_is(const file_handle* f, const char* path) {
  struct stat open_st;
  struct stat path_st;
  return f != nullptr && fstat(f->fd, &open_st) == 0 && stat(path, &path_st) == 0 &&
         open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

int file_sync(file_handle* f) {
  if (f->buffer != nullptr && flush(f) != 0) return -1;
  if (fsync(f->fd) == 0) return 0;
  log_msg(*f->log, "error writing file \"%s\"", f->name);
  return -1;
}

int file_sync_dir(log_sink& sink, const char* path) {
  int dir_len = name_dir_len(path);
  std::string dir = dir_part(path, dir_len);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // A directory that cannot be opened or synced (some file systems refuse
  // fsync on directories) is reported, as its renames may not have reached
  // the disk.
  if (fd < 0 || (fsync(fd) != 0 && errno != EINVAL)) {
    if (fd >= 0) close(fd);
    log_msg(sink, "error writing directory \"%s\"", dir.c_str());
    return -1;
  }
  close(fd);
  return 0;
}
