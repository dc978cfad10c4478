// rkcatalog: lists the games of a database, one line per game.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/list_line.h"
#include "rkcatalog/pager.h"
#include "rkcatalog/settings.h"

namespace {

constexpr std::array<const char*, 5> usage_lines = {
    "usage: rkcatalog [options] database",
    "options:",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to list",
    "  -u\t\twrite the texts in UTF-8",
};

// Lists games first..last of db (a range already clamped to it and not empty).
void list_games(log_sink& sink, game_db* db, game_rec* g, uint32_t first, uint32_t last, bool pager,
                bool utf8) {
  int lines = 0;
  char line[256];
  for (uint32_t n = first;; ++n) {
    game_clear(g);
    g->number = n;
    // A game that cannot be read has been reported in place of its line.
    if (game_read_header(db, g) == 0) {
      format_list_line(g, line, sizeof line, utf8);
      log_out(sink, "%s\n", line);
      if (pager && ++lines == pager_lines) {
        if (pager_prompt(sink, stdin) != 0) return;
        lines = 0;
      }
    }
    if (n == last) return;
  }
}

// The run after --help and --version: its messages and the listing go to sink.
int run(log_sink& sink, int argc, char* argv[]) {
  catalog_options options;
  opt_scan scan;
  for (int c; (c = rk_getopt(scan, argc, argv, "qr:u")) != -1;) {
    switch (c) {
      case 'q':
        ++options.quiet;
        break;
      case 'u':
        ++options.utf8;
        break;
      case 'r':
        if (range_parse(sink, scan.arg, &options.first, &options.last) != 0) return 1;
        break;
      default:
        return print_usage(sink, usage_lines);
    }
  }
  if (argc - scan.index != 1) return print_usage(sink, usage_lines);
  char* name = argv[scan.index];
  name_cut_db_ext(name);
  const bool pager = isatty(STDOUT_FILENO) != 0;

  if (!options.quiet) print_banner(sink, program_id::catalog, __DATE__, __TIME__);
  game_db* db = db_open(sink, name, db_mode::read_only);
  if (db == nullptr) return 1;
  uint32_t first = options.first;
  uint32_t last = options.last;
  const uint32_t selected = range_clamp(&first, &last, db->count);
  game_rec* g = game_new(sink);
  if (g == nullptr) {
    db_close(db);
    return 255;
  }
  if (selected > 0) list_games(sink, db, g, first, last, pager, options.utf8 != 0);
  game_free(g);
  db_close(db);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::catalog, argc, argv, usage_lines, run);
}
