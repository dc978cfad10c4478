// rkorder: sorts databases by a key string and rewrites them in the new order.
#include <span>

#include "rkbase/cli/each_database.h"
#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkorder/settings.h"
#include "rkorder/sort_database.h"
#include "rkorder/sort_keys.h"

namespace {

constexpr const char* usage_lines[] = {
    "usage: rkorder [options] database [... database]",
    "options:",
    "  -f listfile\tread from list of additional databases to sort",
    "  -k\t\tspecify sort-key (default = \"ysrwb\")",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to sort",
    "sort-key is one or more of:",
    "  w\t\tWhite player name",
    "  b\t\tBlack player name",
    "  s\t\tSource information",
    "  r\t\tRound number",
    "  e\t\tECO code",
    "  y\t\tYear",
    "  n\t\tNumber of moves",
};

// The loop's context: where the run prints, and its settings.
struct order_run {
  log_sink* log;
  const order_options* options;
};

// The loop's callback: sorts one database.
int sort(const char* name, void* context) {
  const auto* run = static_cast<const order_run*>(context);
  return sort_database(*run->log, run->options, name);
}

// The run after --help and --version, printing on sink.
int run_sorts(log_sink& sink, int argc, char* argv[]) {
  order_options options;
  const char* list_name = nullptr;
  opt_scan scan;
  for (int c; (c = rk_getopt(scan, argc, argv, "f:k:qr:")) != -1;) {
    switch (c) {
      case 'f':
        list_name = scan.arg;
        break;
      case 'k':
        if (parse_sort_keys(sink, &options.keys, scan.arg) != 0) return 1;
        break;
      case 'q':
        ++options.quiet;
        break;
      case 'r':
        if (range_parse(sink, scan.arg, &options.first, &options.last) != 0) return 1;
        break;
      default:
        return print_usage(sink, usage_lines);
    }
  }
  if (list_name == nullptr && scan.index >= argc) return print_usage(sink, usage_lines);

  if (!options.quiet) print_banner(sink, program_id::order, __DATE__, __TIME__);

  // The operands are database names, not patterns. The first failure ends
  // the run; a list file that cannot be opened has been reported and fails it.
  database_loop loop{operand_kind::names, on_failure::stop};
  order_run run{&sink, &options};
  const int walked = for_each_database(sink, std::span<char* const>(argv + scan.index, argv + argc),
                                       list_name, &loop, sort, &run);
  return loop.failures != 0 || walked == each_database_no_list ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::order, argc, argv, usage_lines, run_sorts);
}
