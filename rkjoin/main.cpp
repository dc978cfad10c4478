// rkjoin: merges databases into one output database.
#include <array>
#include <cstdlib>
#include <span>

#include "rkbase/cli/each_database.h"
#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rkjoin/merge.h"
#include "rkjoin/settings.h"

namespace {

constexpr std::array<const char*, 6> usage_lines = {
    "usage: rkjoin [options] -o output-database dbspec [... dbspec]",
    "options:",
    "  -f listfile\tread from list of additional databases to merge",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to merge (slow merge only)",
    "  -s\t\tslow merge (with error checking)",
};

// The loop's callback: merges one source into the run's output. An output
// that did not exist when the run began is created once a source opens, so a
// run whose sources all fail leaves no empty output behind.
int merge(const char* name, void* context) {
  auto* run = static_cast<join_run*>(context);
  log_sink& sink = *run->log;
  if (run->output == nullptr) {
    // The output is not there yet, so no source can be it. A source that
    // cannot be opened says why here.
    game_db* source = db_open(sink, name, db_mode::read_only);
    if (source == nullptr) return -1;
    db_close(source);
    run->output = db_open_or_create(sink, run->output_name, run->options->quiet != 0);
    if (run->output == nullptr) return -1;
  }
  return run->options->fast ? merge_fast(sink, run, name) : merge_slow(sink, run, name);
}

// The run after --help and --version, printing on sink.
int run_join(log_sink& sink, int argc, char* argv[]) {
  join_options options;
  const char* list_name = nullptr;
  char* output_name = nullptr;
  opt_scan scan;
  for (int c; (c = rk_getopt(scan, argc, argv, "qr:o:f:st")) != -1;) {
    switch (c) {
      case 'q':
        ++options.quiet;
        break;
      case 'r':
        if (range_parse(sink, scan.arg, &options.first, &options.last) != 0) return 1;
        break;
      case 'o':
        output_name = scan.arg;
        break;
      case 'f':
        list_name = scan.arg;
        break;
      case 's':
        options.fast = false;
        break;
      default:  // 't' too: it has no meaning
        return print_usage(sink, usage_lines);
    }
  }
  if (list_name == nullptr && scan.index >= argc) return print_usage(sink, usage_lines);

  if (!options.quiet) print_banner(sink, program_id::join, __DATE__, __TIME__);
  if (output_name == nullptr) {
    log_msg(sink, "no output database specified");
    return 1;
  }
  name_cut_db_ext(output_name);
  join_run run;
  run.log = &sink;
  run.options = &options;
  run.output_name = output_name;
  // An output that is already there is opened (and locked) before any source;
  // a new one is made only when the first source opens.
  if (db_exists_any(sink, output_name)) {
    run.output = db_open_or_create(sink, output_name, options.quiet != 0);
    if (run.output == nullptr) return 1;
  }
  if (options.fast) {
    run.buffer = static_cast<uint8_t*>(xalloc(sink, join_block_size));
    if (run.buffer == nullptr) {
      db_close(run.output);
      return 1;
    }
  }

  // The sources of one pattern, and those of the list file, are merged until
  // the first failure; the next pattern is still merged. A pattern that names
  // no database and a list file that cannot be opened have been reported, and
  // fail the run like a source that cannot be opened.
  database_loop loop{operand_kind::patterns, on_failure::next_operand};
  const int walked = for_each_database(sink, std::span<char* const>(argv + scan.index, argv + argc),
                                       list_name, &loop, merge, &run);
  std::free(run.buffer);
  db_close(run.output);
  if (walked == each_database_no_expansion) return 1;
  return loop.failures != 0 || loop.empty_patterns != 0 || walked == each_database_no_list ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::join, argc, argv, usage_lines, run_join);
}
