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
thread_local log_capture* capture = nullptr;  // this thread's capture, or null

std::FILE* out() { return message_stream != nullptr ? message_stream : stdout; }

void end_progress_line() {
  if (!progress_open) return;
  progress_open = false;
  std::fputc('\n', out());
  std::fflush(out());
}

// Appends the formatted text (and "\n" when newline) to the capture; returns
// the number of characters formatted, as vfprintf would.
int capture_text(const char* fmt, va_list ap, bool newline) {
  va_list again;
  va_copy(again, ap);
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, fmt, ap);
  if (n >= 0) {
    const std::size_t start = capture->text.size();
    if (static_cast<std::size_t>(n) < sizeof small) {
      capture->text.append(small, static_cast<std::size_t>(n));
    } else {
      capture->text.resize(start + static_cast<std::size_t>(n) + 1);
      std::vsnprintf(capture->text.data() + start, static_cast<std::size_t>(n) + 1, fmt, again);
      capture->text.resize(start + static_cast<std::size_t>(n));
    }
    if (newline) capture->text.push_back('\n');
    const long mark = capture->beside != nullptr ? std::ftell(capture->beside) : 0;
    capture->messages.push_back({capture->text.size(), mark});
  }
  va_end(again);
  return n;
}

}  // namespace

void log_capture_begin(log_capture* c) { capture = c; }

void log_capture_end() { capture = nullptr; }

void log_replay(log_capture* c, void (*before)(void* context, long mark), void* context) {
  std::size_t start = 0;
  for (const log_captured& m : c->messages) {
    if (before != nullptr) before(context, m.mark);
    end_progress_line();
    std::fwrite(c->text.data() + start, 1, m.end - start, out());
    std::fflush(out());
    start = m.end;
  }
  c->text.clear();
  c->messages.clear();
}

void log_to_stderr() {
  end_progress_line();
  message_stream = stderr;
}

int log_msg(const char* fmt, ...) {
  if (log_quiet) return 0;
  va_list ap;
  va_start(ap, fmt);
  if (capture != nullptr) {
    const int captured = capture_text(fmt, ap, true);
    va_end(ap);
    return captured;
  }
  end_progress_line();
  int n = std::vfprintf(out(), fmt, ap);
  va_end(ap);
  std::fputc('\n', out());
  std::fflush(out());
  return n;
}

int log_out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (capture != nullptr) {
    const int captured = capture_text(fmt, ap, false);
    va_end(ap);
    return captured;
  }
  end_progress_line();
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
