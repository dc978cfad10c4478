/*
 * Shared pieces of each program's main. A banner table indexed by program_id feeds both
 * print_banner and the --version line. run_program lets answer_help_or_version handle --help and
 * --version first; only otherwise does it create a log_sink, run the body and finish the sink.
 * Usage printing, percentages and repeat-free progress output are small helpers over that sink.
 */
#include "rkbase/cli/program.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "rkbase/runtime/log.h"

namespace {

struct banner_text {
  const char* name;  // as typed to run it
  const char* title;
  const char* version;
};

// Indexed by program_id. A program that has a version of its own shows it; the
// others show the suite's.
constexpr std::array<banner_text, 8> banners = {{
    {"rkcatalog", "RKCATALOG", RK_VERSION},
    {"rktext", "RKTEXT", "1.3f"},
    {"rkverify", "RKVERIFY", "1.1"},
    {"rkjoin", "RKJOIN", RK_VERSION},
    {"rkpos", "RKPOS - EPD converter", RK_VERSION},
    {"rkorder", "RKORDER - database sorter", RK_VERSION},
    {"rkopening", "RKOPENING", "1.1"},
    {"rkfind", "RKFIND", RK_VERSION},
}};
// Since find is the last program_id, the table needs find + 1 entries, which keeps the indexing by
// program in range.
static_assert(banners.size() == static_cast<std::size_t>(program_id::find) + 1,
              "one banner per program");

}  // namespace

void print_banner(log_sink& sink, program_id program, const char* date, const char* time) {
  const banner_text& banner = banners[static_cast<std::size_t>(program)];
  log_out(sink, "%s ", banner.title);
  log_out(sink, "V%s [%s %s]\n", banner.version, date, time);
}

int answer_help_or_version(program_id program, int argc, char* const argv[],
                           std::span<const char* const> usage) {
  // Scans the arguments up to a "--"; the first --help, -h or --version found decides, and other
  // arguments are passed over.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      for (const char* line : usage) std::printf("%s\n", line);
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s (rk) %s\n", banners[static_cast<std::size_t>(program)].name, RK_VERSION);
    } else {
      continue;
    }
    // The status is 1 when flushing standard output fails, so a write error is not reported as
    // success.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return -1;
}

int print_usage(log_sink& sink, std::span<const char* const> lines) {
  for (const char* line : lines) log_msg(sink, "%s", line);
  return 1;
}

int percent_of(uint64_t part, uint64_t whole) {
  // An empty whole counts as done; otherwise, for example, part 3 and whole 8 give 300 / 8 = 37.
  if (whole == 0) return 100;
  return static_cast<int>(part * 100 / whole);
}

void progress_show(log_sink& sink, progress_state* progress, int percent) {
  if (percent == progress->shown) return;
  progress->shown = percent;
  log_progress(sink, "%d%%", percent);
}

int run_program(program_id program, int argc, char* argv[], std::span<const char* const> usage,
                program_body body) {
  if (int answered = answer_help_or_version(program, argc, argv, usage); answered >= 0)
    return answered;
  log_sink sink;
  const int status = body(sink, argc, argv);
  log_finish(sink);
  return status;
}
