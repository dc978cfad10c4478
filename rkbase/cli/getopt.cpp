#include "rkbase/cli/getopt.h"

#include <cstring>

int opt_index = 1;
char* opt_arg = nullptr;

namespace {
// Next letter of the option group being read (-qr5-9), or null between groups.
const char* group = nullptr;

// Finishes the current argument when its group has no more letters.
void step_if_group_done() {
  if (*group == '\0') {
    group = nullptr;
    ++opt_index;
  }
}
}  // namespace

void rk_getopt_reset() {
  opt_index = 1;
  opt_arg = nullptr;
  group = nullptr;
}

int rk_getopt(int argc, char* const argv[], const char* optstring) {
  opt_arg = nullptr;
  if (group == nullptr) {
    if (opt_index >= argc || argv[opt_index][0] != '-' || argv[opt_index][1] == '\0') return -1;
    if (argv[opt_index][1] == '-') {
      ++opt_index;
      return -1;
    }
    group = argv[opt_index] + 1;
  }

  const char letter = *group++;
  const char* known = letter == ':' ? nullptr : std::strchr(optstring, letter);
  if (known == nullptr) {
    step_if_group_done();
    return '?';
  }
  if (known[1] != ':') {
    step_if_group_done();
    return letter;
  }

  // The option takes an argument: the rest of the group, else the next argument.
  const char* rest = group;
  group = nullptr;
  if (*rest != '\0') {
    opt_arg = const_cast<char*>(rest);
    ++opt_index;
    return letter;
  }
  if (opt_index + 1 >= argc) {
    // Missing argument: step past the option so that a caller that goes on
    // sees no operands rather than an index beyond argc.
    opt_index = argc;
    return '?';
  }
  opt_arg = argv[opt_index + 1];
  opt_index += 2;
  return letter;
}
