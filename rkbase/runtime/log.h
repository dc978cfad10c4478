// Messages to the user. The routines write to the message stream, standard
// output unless log_to_stderr has been called, and flush at once, so that
// progress lines and messages interleave in the order they were made.
// A thread that works for another can keep its messages in a capture instead,
// which the other thread prints later at the place they belong.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// While non-zero, log_msg prints nothing. Programs set it around a call whose
// failure they report in their own words, and clear it afterwards.
extern int log_quiet;

// Sends every later message to standard error: a program whose own output
// goes to standard output calls it before its first message, so that the
// output stays clean.
void log_to_stderr();

// Prints the formatted text and a newline, then flushes. Returns the number of
// characters formatted (without the newline), or 0 while log_quiet is set.
int log_msg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints the formatted text with no newline added and flushes; never silenced.
// Used for banners, prompts and closing lines.
int log_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A progress line: prints the formatted text and "\r", so that the next
// progress line overwrites it, and flushes; the next log_msg or log_out (or
// the end of the program) first ends the line with "\n". Only when the
// message stream is a terminal: in a log file or a pipe each step would stay
// for good, so nothing is printed there. Returns the number of characters
// formatted, or 0 when nothing was printed. Never captured: called by the
// thread that prints (see log_capture).
int log_progress(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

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

// Until log_capture_end, log_msg and log_out called on this thread append
// their text to *capture (log_quiet still silences log_msg, and both return
// what they would have returned) instead of printing it; other threads print
// as before. A later call replaces the capture in use.
// REQUIRES: *capture stays valid until log_capture_end.
void log_capture_begin(log_capture* capture);

// Ends this thread's capture; its messages stay in it.
void log_capture_end();

// Prints the captured messages in order exactly as log_msg and log_out would
// have printed them (an open progress line ended first, each message flushed)
// and empties the capture. Before each message, when before is not null,
// calls before(context, mark) with that message's mark, so that the caller
// can first write what it had written beside it up to that point.
void log_replay(log_capture* capture, void (*before)(void* context, long mark), void* context);
