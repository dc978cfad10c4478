// Command-line option parsing in the classic POSIX manner. Nothing is ever
// printed: an unknown letter and a missing option argument are both answered
// with '?', and every program answers '?' with its usage text.
//
// Named rk_getopt because <unistd.h> declares a getopt of its own with C
// linkage; a second declaration of that name would silently bind to it.
#pragma once

// One scan of a command line: a fresh value starts at its first argument.
struct opt_scan {
  // Index in argv of the next argument to examine. When rk_getopt returns -1
  // it is the index of the first operand (argc when there is none).
  int index = 1;
  // Argument text of the option just returned (points into argv), or null for
  // an option that takes no argument.
  char* arg = nullptr;
  // Next letter of the option group being read (-qr5-9), or null between groups.
  const char* group = nullptr;
};

// Returns the next option letter of argv for the scan. Options are the
// letters of optstring; a letter followed by ':' takes an argument, either the
// rest of its group (-r1-10) or the whole next argument (-r 1-10). Letters
// without an argument may be grouped (-qs means -q -s).
// Returns '?' for a letter not in optstring (or ':'), for an option whose
// argument is missing and for a long option ("--keys=w", stepped over); -1
// when the options end: at the first argument that does not begin with "-",
// at a lone "-" (which stays an operand), or after "--" (which is stepped
// over). Arguments after the first operand are never examined.
int rk_getopt(opt_scan& scan, int argc, char* const argv[], const char* optstring);
