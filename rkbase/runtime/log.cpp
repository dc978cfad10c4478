/*
 * Sends formatted messages either to a sink's stream or into its in-memory capture, and tracks an
 * unfinished progress line so that any later output first ends it with a newline. print is the
 * common path for log_msg and log_out. capture_text records where each message ends and the
 * position of the capture's beside stream at that moment. log_replay walks those records in order
 * and lets the caller write its own output between messages. log_progress writes straight to the
 * stream and sets progress_open; end_progress_line clears it.
 */
#include "rkbase/runtime/log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace {

// A null stream falls back to standard output on every call, so the stream is resolved afresh each
// time.
std::FILE* out(const log_sink& s) { return s.stream != nullptr ? s.stream : stdout; }

void end_progress_line(log_sink& s) {
  // The flag is cleared before writing, so a second call prints no extra newline.
  if (!s.progress_open) return;
  s.progress_open = false;
  std::fputc('\n', out(s));
  std::fflush(out(s));
}

// Appends the formatted text (and "\n" when newline) to the capture; returns
// the number of characters formatted, as vfprintf would.
int capture_text(log_capture* capture, const char* fmt, va_list ap, bool newline) {
  va_list again;
  // The first vsnprintf consumes ap, so the second formatting pass needs its own copy.
  va_copy(again, ap);
  char small[256];
  // n is the full formatted length even when the text did not fit. For example, a 600-character
  // message gives n = 600, which is not below 256, so the else branch formats it again directly
  // into text.
  const int n = std::vsnprintf(small, sizeof small, fmt, ap);
  // On a format error (negative n), nothing is recorded and n is returned as is.
  if (n >= 0) {
    const std::size_t start = capture->text.size();
    if (static_cast<std::size_t>(n) < sizeof small) {
      capture->text.append(small, static_cast<std::size_t>(n));
    } else {
      // One extra byte is reserved for vsnprintf's terminator, and the next resize trims it off
      // again.
      capture->text.resize(start + static_cast<std::size_t>(n) + 1);
      std::vsnprintf(capture->text.data() + start, static_cast<std::size_t>(n) + 1, fmt, again);
      capture->text.resize(start + static_cast<std::size_t>(n));
    }
    if (newline) capture->text.push_back('\n');
    // The mark is taken after the text is appended, so it pairs each message with what the beside
    // stream held at that moment.
    const long mark = capture->beside != nullptr ? std::ftell(capture->beside) : 0;
    capture->messages.push_back({capture->text.size(), mark});
  }
  va_end(again);
  return n;
}

int print(log_sink& s, const char* fmt, va_list ap, bool newline) {
  // A captured message skips the progress handling and the stream; quiet has already been checked
  // by log_msg.
  if (s.capture != nullptr) return capture_text(s.capture, fmt, ap, newline);
  end_progress_line(s);
  const int n = std::vfprintf(out(s), fmt, ap);
  if (newline) std::fputc('\n', out(s));
  std::fflush(out(s));
  return n;
}

}  // namespace

void log_replay(log_sink& sink, log_capture* c, void (*before)(void* context, long mark),
                void* context) {
  std::size_t start = 0;
  for (const log_captured& m : c->messages) {
    // before runs ahead of each message, so the caller's beside output up to the mark comes first.
    if (before != nullptr) before(context, m.mark);
    end_progress_line(sink);
    // Each message spans from the previous message's end to its own end.
    std::fwrite(c->text.data() + start, 1, m.end - start, out(sink));
    std::fflush(out(sink));
    start = m.end;
  }
  c->text.clear();
  c->messages.clear();
}

void log_to_stderr(log_sink& sink) {
  end_progress_line(sink);
  sink.stream = stderr;
}

void log_finish(log_sink& sink) { end_progress_line(sink); }

int log_msg(log_sink& sink, const char* fmt, ...) {
  // Silence is checked before any formatting, so a silenced message costs nothing and returns 0.
  if (sink.quiet) return 0;
  va_list ap;
  va_start(ap, fmt);
  const int n = print(sink, fmt, ap, true);
  va_end(ap);
  return n;
}

int log_out(log_sink& sink, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = print(sink, fmt, ap, false);
  va_end(ap);
  return n;
}

int log_progress(log_sink& sink, const char* fmt, ...) {
  // Asked each time (one cheap call per line shown): the stream may change.
  if (isatty(fileno(out(sink))) == 0) return 0;
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vfprintf(out(sink), fmt, ap);
  va_end(ap);
  // The "\r" is not counted in n. It returns the cursor so that the next progress line overwrites
  // this one.
  std::fputc('\r', out(sink));
  std::fflush(out(sink));
  sink.progress_open = true;
  return n;
}
