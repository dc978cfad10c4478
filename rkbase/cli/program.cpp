#include "rkbase/cli/program.h"

#include <array>

#include "rkbase/runtime/log.h"

namespace {

struct banner_text {
  const char* title;
  const char* version;
};

// Indexed by program_id. A program that has a version of its own shows it; the
// others show the suite's.
constexpr std::array<banner_text, 8> banners = {{
    {"RKCATALOG", RK_VERSION},
    {"RKTEXT", "1.3f"},
    {"RKVERIFY", "1.1"},
    {"RKJOIN", RK_VERSION},
    {"RKPOS - EPD converter", RK_VERSION},
    {"RKORDER - database sorter", RK_VERSION},
    {"RKOPENING", "1.1"},
    {"RKFIND", RK_VERSION},
}};
static_assert(banners.size() == static_cast<std::size_t>(program_id::find) + 1,
              "one banner per program");

}  // namespace

void print_banner(program_id program, const char* date, const char* time) {
  const banner_text& banner = banners[static_cast<std::size_t>(program)];
  log_out("%s ", banner.title);
  log_out("V%s [%s %s]\n", banner.version, date, time);
}

int print_usage(std::span<const char* const> lines) {
  for (const char* line : lines) log_msg("%s", line);
  return 1;
}

int percent_of(uint64_t part, uint64_t whole) {
  if (whole == 0) return 100;
  return static_cast<int>(part * 100 / whole);
}

void progress_show(progress_state* progress, int percent) {
  if (percent == progress->shown) return;
  progress->shown = percent;
  log_out("%d%%\r", percent);
}
