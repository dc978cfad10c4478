// rkorder: sorts databases by a key string and rewrites them in the new order.
#include <cstdio>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/listfile.h"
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

// Sorts every database the list file names, stopping at the first failure.
int sort_list(const char* list_name) {
  std::FILE* list = std::fopen(list_name, "r");
  if (list == nullptr) {
    log_msg("error opening listfile \"%s\"", list_name);
    return 0;
  }
  int result = 0;
  while (result == 0) {
    const char* name = list_next_word(list);
    if (name == nullptr) break;
    result = sort_database(name);
  }
  std::fclose(list);
  return result;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* list_name = nullptr;
  for (int c; (c = rk_getopt(argc, argv, "f:k:qr:")) != -1;) {
    switch (c) {
      case 'f':
        list_name = opt_arg;
        break;
      case 'k':
        if (parse_sort_keys(opt_arg) != 0) return 1;
        break;
      case 'q':
        ++order_quiet;
        break;
      case 'r':
        if (range_parse(opt_arg, &order_first, &order_last) != 0) return 1;
        break;
      default:
        return print_usage(usage_lines);
    }
  }
  if (list_name == nullptr && opt_index >= argc) return print_usage(usage_lines);

  if (!order_quiet) print_banner(program_id::order, __DATE__, __TIME__);

  int result = 0;
  for (int k = opt_index; k < argc && result == 0; ++k) result = sort_database(argv[k]);
  if (list_name != nullptr && result == 0) result = sort_list(list_name);
  return result;
}
