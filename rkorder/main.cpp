// rkorder: sorts databases by a key string and rewrites them in the new order.
#include <span>

#include "rkbase/cli/each_database.h"
#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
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

// The loop's callback: sorts one database.
int sort(const char* name, void* context) {
  return sort_database(static_cast<const order_options*>(context), name);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (int answered = answer_help_or_version(program_id::order, argc, argv, usage_lines);
      answered >= 0)
    return answered;
  order_options options;
  const char* list_name = nullptr;
  for (int c; (c = rk_getopt(argc, argv, "f:k:qr:")) != -1;) {
    switch (c) {
      case 'f':
        list_name = opt_arg;
        break;
      case 'k':
        if (parse_sort_keys(&options.keys, opt_arg) != 0) return 1;
        break;
      case 'q':
        ++options.quiet;
        break;
      case 'r':
        if (range_parse(opt_arg, &options.first, &options.last) != 0) return 1;
        break;
      default:
        return print_usage(usage_lines);
    }
  }
  if (list_name == nullptr && opt_index >= argc) return print_usage(usage_lines);

  if (!options.quiet) print_banner(program_id::order, __DATE__, __TIME__);

  // The operands are database names, not patterns. The first failure ends
  // the run; a list file that cannot be opened has been reported and fails it.
  database_loop loop{operand_kind::names, on_failure::stop};
  const int walked = for_each_database(std::span<char* const>(argv + opt_index, argv + argc),
                                       list_name, &loop, sort, &options);
  return loop.failures != 0 || walked == each_database_no_list ? 1 : 0;
}
