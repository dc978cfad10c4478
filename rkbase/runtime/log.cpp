#include "rkbase/runtime/log.h"

#include <cstdarg>
#include <cstdio>

int log_quiet = 0;

int log_msg(const char* fmt, ...) {
  if (log_quiet) return 0;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vprintf(fmt, ap);
  va_end(ap);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return n;
}

int log_out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vprintf(fmt, ap);
  va_end(ap);
  std::fflush(stdout);
  return n;
}
