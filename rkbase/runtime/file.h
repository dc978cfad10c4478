// Open files with their names, so that every failure is reported naming the file.
// Every routine reports its own failure once through log_msg and returns a
// distinguishable result; nothing here ends the program. A handle reports on
// the sink it was opened with (file_handle::log).
#pragma once

#include <cstddef>
#include <cstdint>

// glibc's <fcntl.h> declares a struct of the same name for name_to_handle_at(),
// which this system does not use. It is included here with that struct renamed,
// so that later includes of <fcntl.h> are harmless. A source that needs <fcntl.h>
// must include this header (or any store header) before it.
#define file_handle rk_unused_glibc_file_handle
#include <fcntl.h>
#undef file_handle

struct file_buffer;
struct log_sink;

// Bytes a file keeps in memory (file_buffer). Reads are served from it and
// refilled with one pread(2) each; writes gather in it and reach the file in
// one pwrite(2) each: a game is read and written a few bytes at a time, and a
// system call for each was most of the cost of every program.
inline constexpr std::size_t file_buffer_size = 32 * 1024;

struct file_handle {
  char* name;        // owned (xalloc); the file's real name on disk (see file_open)
  log_sink* log;     // where the calls on the handle report: the sink given to file_open
  int fd;            // open descriptor; negative when no file is open
  int reopen_flags;  // open(2) flags the file was opened with, minus create/truncate/append
  // Owned; null only when there was no memory for it, and the file is then
  // read and written directly at the descriptor's own position. With it, the
  // file's place is kept here and the descriptor's position is never used,
  // so the descriptor must not be read or written directly (ftruncate goes
  // through file_truncate).
  // Bytes written stay here until file_flush, or until a write, read or
  // seek-and-write elsewhere in the file needs the room, or file_sync or
  // file_close. Programs that must have bytes in the file before others (game
  // data before the count that makes it part of the database) call file_flush
  // between them; the store does that for them (see store/index.h).
  file_buffer* buffer;
};

// Opens name with a mode string: "rb" (existing file, read only), "r+b" (existing
// file, read and write) or "w+b" (created, or emptied when it exists; read and
// write). A "t" in place of "b" is accepted and means the same; an "x" after
// "w+b" creates only a file that does not exist yet (fails otherwise). A created file
// gets read and write permission.
// For the modes that open an existing file the letter case of the last path
// component is resolved as by file_real_name (exact name first, else the one
// entry of its directory that matches ignoring case); the handle keeps the real
// name. Modes starting with "w" use name exactly as given.
// Only regular files are opened: a FIFO or device of the name gives
// "error opening file \"%s\" (not a regular file)" (and a FIFO never stops the
// open waiting for a writer); a directory gives the plain message below.
// Returns a new handle (release with file_close) or null after
// "error opening file \"%s\"" (name as given) or "memory exhausted", on
// sink. The handle keeps sink: every later call on it reports there.
// REQUIRES: sink outlives the handle.
file_handle* file_open(log_sink& sink, const char* name, const char* mode);

// Writes what the buffer holds unwritten (file_flush), closes the file (when
// open) and releases the handle. Null gives -1 with no message; a failed
// write gives -1 after file_flush's message, a failed close -1 after "error
// closing file \"%s\"". The handle is released in every case. Otherwise 0.
int file_close(file_handle* f);

// Closes the file, deletes it by its name and releases the handle; bytes the
// buffer holds unwritten are dropped. -1 when f is null, or after "error
// closing file \"%s\"" / "error deleting file \"%s\""; else 0. The handle is
// released in every case.
int file_close_delete(file_handle* f);

// Writes the bytes the buffer holds unwritten to the file, in one pwrite(2)
// (as many as a short write takes). After it returns 0 every byte written
// through f is in the file: what a program writes after that reaches the file
// after it, whatever stops the program. 0 (also for null or an unbuffered
// file), or -1 after "error writing file \"%s\"": the unwritten bytes are then
// lost, as with an unbuffered write that failed, and the caller puts its
// place back where the failed bytes began and goes on from there.
int file_flush(file_handle* f);

// Cuts the file to size bytes (ftruncate). Bytes the buffer holds unwritten
// are dropped, not written: a file is cut back after a failure, to before
// everything written since. 0, or -1 with no message (the caller decides what
// a failed cut means).
int file_truncate(file_handle* f, long size);

// Reads up to count bytes at the current position; bytes written through f
// and still in its buffer are read as written. Returns the number read (may
// be fewer than count at the end of the file, with no message: callers compare),
// 0 after "error reading file \"%s\" (EOF)" when nothing at all was left, -1 after
// "error reading file \"%s\" " when the read failed. A count of 0 returns 0 silently.
long file_read(file_handle* f, void* buf, std::size_t count);

// Reads exactly count bytes. 0 on success; -1 after file_read's message, or after
// "error reading file \"%s\" (EOF)" when the file ended before count bytes.
int file_read_exact(file_handle* f, void* buf, std::size_t count);

// Writes count bytes at the current position: into the buffer, to reach the
// file by file_flush, file_sync or file_close at the latest (see file_handle).
// Returns count; fewer after "error writing file \"%s\"", at once for a file
// opened "rb", else when the buffer had to be written to make room and that
// failed: then bytes of earlier calls not yet flushed are lost as well, so a
// caller that must know which bytes are in the file calls file_flush after
// them.
long file_write(file_handle* f, const void* buf, std::size_t count);

// The next byte as a signed value -128..127; 0 when no byte could be read (after
// file_read's message).
int file_read_byte(file_handle* f);

// Writes one byte (the low 8 bits of byte). Returns 1, or 0 after
// "error writing file \"%s\"".
int file_write_byte(file_handle* f, int byte);

// The big-endian 32-bit value of the next 4 bytes; 0 when fewer than 4 could be
// read (file_read's message when none at all; a short read adds no message).
uint32_t file_read_u32(file_handle* f);

// Writes v as 4 big-endian bytes. Returns the number written (4 on success).
long file_write_u32(file_handle* f, uint32_t v);

// Renames the open file within its directory, keeping its extension:
// dir/old.ext becomes dir/new_base.ext. The file stays open at the same position.
// Never replaces anything: fails when the new path exists, or when an entry of
// the directory other than the file itself matches it ignoring case.
// Returns 0, or -1 after one of
//   "file_rename(): new name contains path seperators!"  (new_base holds "/" or "\\")
//   "file_rename(): new name contains dots!"
//   "error renaming file \"%s\" to \"%s\""                (old path, new path)
//   "memory exhausted".
// On every failure the handle is unchanged (old name, still open, same position).
int file_rename(file_handle* f, const char* new_base);

// Real name of an existing file: path itself when it names an existing entry;
// else path with its last component replaced by the single entry of that
// directory (not a directory itself) whose name equals it ignoring letter case.
// Returns a new string from xalloc, or null (no message) when nothing or more
// than one entry matches; null after "memory exhausted" on sink when memory
// is short.
char* file_real_name(log_sink& sink, const char* path);

// True when path exists, or when some entry of its directory that is not a
// directory equals its last component ignoring letter case. No message.
bool file_exists_any_case(const char* path);

// Puts the file at byte offset pos from its start (no system call for a
// buffered file: the next read or write goes there). 0, or -1 after "error
// seeking file \"%s\"" (a negative pos, or an unbuffered file that cannot be
// positioned, such as a pipe).
int file_seek(file_handle* f, long pos);

// The current byte offset from the file's start, or -1 after
// "error seeking file \"%s\"".
long file_tell(file_handle* f);

// Size in bytes of the open file, counting bytes written but still in its
// buffer, or -1 when it cannot be learned. No message.
long file_size(const file_handle* f);

// Takes an advisory lock on the whole open file without waiting: shared (any
// number of holders) or exclusive (one holder, no shared ones). The lock
// belongs to this open file and ends when it is closed or the process ends,
// so no lock outlives its holder. Returns 0; -1 when another open file holds a
// lock that conflicts (no message: the caller knows what the file belongs
// to); -2 after "error locking file \"%s\"".
int file_lock(file_handle* f, bool exclusive);

// True when path names the very file f has open (same device and inode). No
// message; false when either cannot be examined.
bool file_is(const file_handle* f, const char* path);

// Writes what the buffer holds unwritten (file_flush) and makes the file's
// data reach the disk (fsync). 0, or -1 after "error writing file \"%s\"".
int file_sync(file_handle* f);

// Makes the entries of the directory holding path reach the disk, so that a
// rename or a new file there survives a power cut. 0, or -1 after
// "error writing directory \"%s\"" on sink.
int file_sync_dir(log_sink& sink, const char* path);
