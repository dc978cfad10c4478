// Messages to the user. Both routines write to standard output and flush at once,
// so that progress lines and messages interleave in the order they were made.
#pragma once

// While non-zero, log_msg prints nothing. Programs set it around a call whose
// failure they report in their own words, and clear it afterwards.
extern int log_quiet;

// Prints the formatted text and a newline, then flushes. Returns the number of
// characters formatted (without the newline), or 0 while log_quiet is set.
int log_msg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints the formatted text with no newline added and flushes; never silenced.
// Used for banners, prompts and progress lines that end in "\r".
int log_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
