/*
 * Output helpers shared by programs, built on the process-wide log: a banner, usage text,
 * percentages, and a progress display.
 */
#include "rkbase/runtime/program.h"

#include "rkbase/runtime/log.h"

void print_banner(const char* title, const char* version, const char* date, const char* time) {
  log_out("%s ", title);
  log_out("V%s [%s %s]\n", version, date, time);
}

int print_usage(std::span<const char* const> lines) {
  for (const char* line : lines) log_msg("%s", line);
  return 1;
}

int percent_of(uint64_t part, uint64_t whole) {
  // A zero whole counts as complete rather than dividing by zero.
  if (whole == 0) return 100;
  return static_cast<int>(part * 100 / whole);
}

void progress_show(progress_state* progress, int percent) {
  // An unchanged percentage prints nothing, so each value is written once per change.
  if (percent == progress->shown) return;
  progress->shown = percent;
  log_out("%d%%\r", percent);
}
