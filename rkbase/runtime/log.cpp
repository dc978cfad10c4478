#include "rkbase/runtime/log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int log_quiet = 0;

namespace {

std::FILE* message_stream = nullptr;  // null: standard output
bool progress_open = false;           // a progress line ended by "\r" is the last thing printed
bool end_registered = false;

std::FILE* out() { return message_stream != nullptr ? message_stream : stdout; }

void end_progress_line() {
  if (!progress_open) return;
  progress_open = false;
  std::fputc('\n', out());
  std::fflush(out());
}

}  // namespace

void log_to_stderr() {
  end_progress_line();
  message_stream = stderr;
}

int log_msg(const char* fmt, ...) {
  if (log_quiet) return 0;
  end_progress_line();
  va_list ap;
  va_start(ap, fmt);
  int n = std::vfprintf(out(), fmt, ap);
  va_end(ap);
  std::fputc('\n', out());
  std::fflush(out());
  return n;
}

int log_out(const char* fmt, ...) {
  end_progress_line();
  va_list ap;
  va_start(ap, fmt);
  int n = std::vfprintf(out(), fmt, ap);
  va_end(ap);
  std::fflush(out());
  return n;
}

int log_progress(const char* fmt, ...) {
  // Asked each time (one cheap call per line shown): the stream may change.
  if (isatty(fileno(out())) == 0) return 0;
  // The last progress line of a run would otherwise be overwritten by
  // whatever the terminal shows next (the shell's prompt).
  if (!end_registered) end_registered = std::atexit(end_progress_line) == 0;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vfprintf(out(), fmt, ap);
  va_end(ap);
  std::fputc('\r', out());
  std::fflush(out());
  progress_open = true;
  return n;
}
