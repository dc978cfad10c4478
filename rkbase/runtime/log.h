// Messages to the user. The routines write to the message stream, standard
// output unless log_to_stderr has been called, and flush at once, so that
// progress lines and messages interleave in the order they were made.
#pragma once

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
// formatted, or 0 when nothing was printed.
int log_progress(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
