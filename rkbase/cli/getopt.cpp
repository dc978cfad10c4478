#include "rkbase/cli/getopt.h"

#include <cstring>

namespace {

// Finishes the current argument when its group has no more letters.
void step_if_group_done(opt_scan& scan) {
  if (*scan.group == '\0') {
    scan.group = nullptr;
    ++scan.index;
  }
}

}  // namespace

int rk_getopt(opt_scan& scan, int argc, char* const argv[], const char* optstring) {
  scan.arg = nullptr;
  if (scan.group == nullptr) {
    if (scan.index >= argc || argv[scan.index][0] != '-' || argv[scan.index][1] == '\0') return -1;
    if (argv[scan.index][1] == '-') {
      // "--" ends the options; a long option ("--keys=w") is none of this
      // program's, and must not pass for the end of them.
      const bool end = argv[scan.index][2] == '\0';
      ++scan.index;
      return end ? -1 : '?';
    }
    scan.group = argv[scan.index] + 1;
  }

  const char letter = *scan.group++;
  const char* known = letter == ':' ? nullptr : std::strchr(optstring, letter);
  if (known == nullptr) {
    step_if_group_done(scan);
    return '?';
  }
  if (known[1] != ':') {
    step_if_group_done(scan);
    return letter;
  }

  // The option takes an argument: the rest of the group, else the next argument.
  const char* rest = scan.group;
  scan.group = nullptr;
  if (*rest != '\0') {
    scan.arg = const_cast<char*>(rest);
    ++scan.index;
    return letter;
  }
  if (scan.index + 1 >= argc) {
    // Missing argument: step past the option so that a caller that goes on
    // sees no operands rather than an index beyond argc.
    scan.index = argc;
    return '?';
  }
  scan.arg = argv[scan.index + 1];
  scan.index += 2;
  return letter;
}
