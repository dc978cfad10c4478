// Transitional: the old process-wide log, kept on top of a default sink until
// every caller passes a sink of its own.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rkbase/runtime/log.h"

int log_quiet = 0;

namespace {
log_sink default_sink{nullptr, 0, nullptr, false};
bool end_registered = false;
thread_local log_capture* capture = nullptr;

void end_at_exit() { log_finish(default_sink); }

std::string format(const char* fmt, va_list ap) {
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, again);
  va_end(again);
  return s;
}

int legacy(const char* fmt, va_list ap, bool newline) {
  const std::string s = format(fmt, ap);
  log_sink& sink = default_sink;
  // log_legacy leaves log_quiet's value of its time in the default sink;
  // here log_quiet has been checked already and rules as it is now.
  sink.quiet = log_quiet;
  if (capture != nullptr) {
    log_sink c = capture_sink(capture);
    return newline ? log_msg(c, "%s", s.c_str()) : log_out(c, "%s", s.c_str());
  }
  return newline ? log_msg(sink, "%s", s.c_str()) : log_out(sink, "%s", s.c_str());
}
}  // namespace

log_sink& log_default() { return default_sink; }

log_sink& log_legacy() {
  thread_local log_sink captured;
  if (capture != nullptr) {
    captured = capture_sink(capture);
    captured.quiet = log_quiet;
    return captured;
  }
  default_sink.quiet = log_quiet;
  return default_sink;
}
void log_to_stderr() { log_to_stderr(default_sink); }
void log_capture_begin(log_capture* c) { capture = c; }
void log_capture_end() { capture = nullptr; }

int log_msg(const char* fmt, ...) {
  if (log_quiet) return 0;
  va_list ap;
  va_start(ap, fmt);
  const int n = legacy(fmt, ap, true);
  va_end(ap);
  return n;
}

int log_out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = legacy(fmt, ap, false);
  va_end(ap);
  return n;
}

int log_progress(const char* fmt, ...) {
  if (!end_registered) end_registered = std::atexit(end_at_exit) == 0;
  va_list ap;
  va_start(ap, fmt);
  const std::string s = format(fmt, ap);
  va_end(ap);
  return log_progress(default_sink, "%s", s.c_str());
}

void log_replay(log_capture* c, void (*before)(void* context, long mark), void* context) {
  log_replay(default_sink, c, before, context);
}
