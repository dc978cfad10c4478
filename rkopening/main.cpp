// rkopening: builds an opening book for Fritz from the main lines of a
// database's games.
#include <array>
#include <cstdlib>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/runtime/number.h"
#include "rkopening/build_book.h"
#include "rkopening/settings.h"

namespace {

// Usage text, handed both to run_program and to print_usage for bad options or a wrong count of
// arguments.
constexpr std::array<const char*, 9> usage_lines = {
    "usage: rkopening [options] database",
    "options:",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to use",
    "  -m x\t\tspecify the maximum move number for each line (default 10)",
    "  -t\t\tdon't search for transpositions",
    "  -e\t\tdon't eliminate transpositions in disk book (Fritz1 & 2)",
    "  -v\t\tverbose",
    "\nThe Fritz opening book with be generated as <database>.fbk",
};

// The run after --help and --version, printing on sink.
int run_build(log_sink& sink, int argc, char* argv[]) {
  // Starts from the defaults in settings.h; each option below changes just its own field.
  opening_options options;
  opt_scan scan;
  // In "qr:em:tv" the colons mark -r and -m as taking an argument, which rk_getopt leaves in
  // scan.arg.
  for (int c; (c = rk_getopt(scan, argc, argv, "qr:em:tv")) != -1;) {
    switch (c) {
      // -q and -v move both counters in opposite directions, so "-q -v" leaves both at 0.
      case 'q':
        ++options.quiet;
        --options.verbose;
        break;
      case 'v':
        ++options.verbose;
        --options.quiet;
        break;
      case 'r':
        // A failed parse such as "9-5" or "0" ends the run with status 1.
        if (range_parse(sink, scan.arg, &options.first, &options.last) != 0) return 1;
        break;
      case 'm': {
        const parsed_number number = parse_number(scan.arg);
        options.max_move = static_cast<uint32_t>(number.value);
        // A non-null error_at rejects text like "1x" or an empty argument, even though max_move
        // was already set.
        if (number.error_at != nullptr) {
          log_msg(sink, "invalid move number (use \"-m 0\" for unlimited moves)");
          return 1;
        }
        break;
      }
      case 't':
        options.trans_search = 0;
        break;
      case 'e':
        options.eliminate = 0;
        break;
      // An unknown option or one missing its argument prints the usage.
      default:
        return print_usage(sink, usage_lines);
    }
  }
  // Exactly one database name must follow the options: none or two print the usage.
  if (argc - scan.index != 1) return print_usage(sink, usage_lines);

  // name_cut_db_ext edits the name in place, so it works on a copy, not on argv.
  char* name = xstrdup(sink, argv[scan.index]);
  if (name == nullptr) return 255;
  // For example, "games.cbf" becomes "games", and the book is written beside it as games.fbk.
  name_cut_db_ext(name);
  if (options.quiet <= 0) print_banner(sink, program_id::opening, __DATE__, __TIME__);
  const int status = build_book(sink, &options, name);
  std::free(name);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::opening, argc, argv, usage_lines, run_build);
}
