// Messages to the user, written through a log sink: the value that says where
// a run's messages go (a stream, or a capture in memory), whether they are
// silenced, and whether a progress line waits to be ended. Whoever starts the
// work chooses the sink and passes it down; nothing here is process-wide.
// Each routine flushes at once, so that progress lines and messages interleave
// in the order they were made.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One captured message: its bytes in log_capture::text end at end (the
// previous message's end is where they start), and mark is the position of
// the capture's beside stream when it was made.
struct log_captured {
  std::size_t end;
  long mark;
};

// Messages kept in memory instead of printed, in the order they were made.
struct log_capture {
  std::FILE* beside = nullptr;  // the stream whose position marks each message; null: marks 0
  std::string text;             // the messages' bytes, "\n" of log_msg included
  std::vector<log_captured> messages;
};

// Where messages go. A sink is used by one thread at a time: a thread that
// works for another gets a sink of its own whose capture keeps its messages
// until the other thread prints them at the place they belong (log_replay).
struct log_sink {
  std::FILE* stream = stdout;      // the message stream; null means standard output
  int quiet = 0;                   // while non-zero, log_msg prints nothing
  log_capture* capture = nullptr;  // when set, log_msg and log_out append here instead
  bool progress_open = false;      // a progress line ended by "\r" is the last thing printed
};

// A sink whose messages are kept in *capture (log_sink::quiet 0).
// REQUIRES: *capture outlives the sink's use.
inline log_sink capture_sink(log_capture* capture) {
  log_sink s;
  s.capture = capture;
  return s;
}

// Sends every later message of sink to standard error: a program whose own
// output goes to standard output calls it before its first message, so that
// the output stays clean. An open progress line is ended first.
void log_to_stderr(log_sink& sink);

// Ends an open progress line with "\n". Programs call it before they exit, so
// that the last progress line is not overwritten by whatever the terminal
// shows next (the shell's prompt).
void log_finish(log_sink& sink);

// Prints the formatted text and a newline, then flushes. Returns the number of
// characters formatted (without the newline), or 0 while sink.quiet is set.
int log_msg(log_sink& sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Prints the formatted text with no newline added and flushes; never silenced.
// Used for banners, prompts and closing lines.
int log_out(log_sink& sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A progress line: prints the formatted text and "\r", so that the next
// progress line overwrites it, and flushes; the next log_msg or log_out (or
// log_finish) first ends the line with "\n". Only when the message stream is
// a terminal: in a log file or a pipe each step would stay for good, so
// nothing is printed there. Returns the number of characters formatted, or 0
// when nothing was printed. Never captured: called by the thread that prints.
int log_progress(log_sink& sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Prints the captured messages on sink in order exactly as log_msg and log_out
// would have printed them (an open progress line ended first, each message
// flushed) and empties the capture. Before each message, when before is not
// null, calls before(context, mark) with that message's mark, so that the
// caller can first write what it had written beside it up to that point.
void log_replay(log_sink& sink, log_capture* capture, void (*before)(void* context, long mark),
                void* context);

// Silences sink's log_msg while it lives: for a call whose failure the caller
// reports in its own words.
class log_silence {
 public:
  explicit log_silence(log_sink& sink) : sink_(sink) { ++sink_.quiet; }
  ~log_silence() { --sink_.quiet; }
  log_silence(const log_silence&) = delete;
  log_silence& operator=(const log_silence&) = delete;

 private:
  log_sink& sink_;
};
