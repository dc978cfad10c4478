// rkverify: checks every game of one or more databases and can list duplicates.
#include <array>
#include <span>

#include "rkbase/cli/each_database.h"
#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkverify/check_database.h"
#include "rkverify/settings.h"

namespace {

constexpr std::array<const char*, 6> usage_lines = {
    "usage: rkverify [options] dbspec [... dbspec]",
    "options:",
    "  -d outfile\tcheck for duplicate games",
    "  -f listfile\tread from list of additional databases to check",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to check",
};

// What the run has met so far, for the summary and the exit status.
struct verify_run {
  log_sink* log;
  const verify_options* options;
  int checked = 0;
  int errors = 0;
  // Databases that could not be checked at all (missing, damaged index, no
  // duplicates file): not counted as errors in the summary, but the run must
  // not report success for them.
  int unchecked = 0;
};

// The loop's callback: checks one database. Every database is visited
// whatever the one before gave, so the result only feeds the loop's count.
int check(const char* name, void* context) {
  auto* run = static_cast<verify_run*>(context);
  const int r = check_database(*run->log, run->options, name);
  if (r < 0) {
    ++run->unchecked;
    return 1;
  }
  run->errors += r;
  ++run->checked;
  return 0;
}

// The run after --help and --version, printing on sink.
int run_checks(log_sink& sink, int argc, char* argv[]) {
  verify_options options;
  const char* list_name = nullptr;
  opt_scan scan;
  for (int c; (c = rk_getopt(scan, argc, argv, "d:f:qr:")) != -1;) {
    switch (c) {
      case 'd':
        options.duplicates = scan.arg;
        break;
      case 'f':
        list_name = scan.arg;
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

  if (!options.quiet) print_banner(sink, program_id::verify, __DATE__, __TIME__);
  verify_run run{&sink, &options};
  database_loop loop{operand_kind::patterns, on_failure::go_on};
  const int walked = for_each_database(sink, std::span<char* const>(argv + scan.index, argv + argc),
                                       list_name, &loop, check, &run);
  if (walked == each_database_no_expansion) return 1;
  // A pattern that named nothing and a list file that cannot be opened have
  // been reported; like a database that could not be checked, each fails the
  // run (unless errors found elsewhere give 2).
  run.unchecked += loop.empty_patterns + (walked == each_database_no_list ? 1 : 0);
  if (!options.quiet && run.checked > 0)
    log_out(sink, "files checked: %d, total errors: %d\n", run.checked, run.errors);
  if (run.errors != 0) return 2;
  return run.unchecked != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::verify, argc, argv, usage_lines, run_checks);
}
