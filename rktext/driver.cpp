#include "rktext/driver.h"

#include <array>
#include <cstdio>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rktext/export.h"
#include "rktext/import.h"
#include "rktext/options.h"
#include "rktext/settings.h"

namespace {

constexpr std::array<const char*, 19> usage_lines = {
    "usage: rktext -e|-i [options] ascii-file database",
    "  -e\t\texport (ChessBase -> ASCII)",
    "  -i\t\timport (ASCII -> ChessBase)",
    "options:",
    "  -r x-y\tspecify first and last game to convert",
    "  -q\t\tquiet",
    "  -s\t\tstrip comments",
    "  -S\t\tstrip variations",
    "export-only options:",
    "  -a\t\topen ascii-file in \"append\" mode",
    "  -c char|value\tspecify 'comment start' character",
    "  -C char|value\tspecify 'comment end' character",
    "  -f format\tspecify export format (default is \"pgn\")",
    "  -v char|value\tspecify 'variation start' character",
    "  -V char|value\tspecify 'variation end' character",
    "import-only options:",
    "  -E\t\tdon't enforce 180-move limit (for Atari-ChessBase)",
    "  -I\t\tmake errors non-fatal (ignore errors)",
    "  -t\t\ttest mode; parse ascii-file without adding to database",
};

int set_mode(convert_mode m) {
  if (run_mode != convert_mode::none) {
    log_msg("specify either \"-e\" or \"-i\"");
    return 1;
  }
  run_mode = m;
  return 0;
}

// Reads the options into the settings. 0, or the exit status of a failure
// whose message has been printed.
int read_options(int argc, char* argv[]) {
  for (int c; (c = rk_getopt(argc, argv, "ac:C:ef:iEIqr:sStv:V:")) != -1;) {
    int failed = 0;
    switch (c) {
      case 'a':
        ++append_output;
        break;
      case 'c':
        failed = parse_char_spec(opt_arg, "comment", &comment_start);
        break;
      case 'C':
        failed = parse_char_spec(opt_arg, "comment", &comment_end);
        break;
      case 'e':
        failed = set_mode(convert_mode::export_text);
        break;
      case 'f':
        failed = parse_format(opt_arg);
        break;
      case 'i':
        failed = set_mode(convert_mode::import_text);
        break;
      case 'E':
        ++no_move_limit;
        break;
      case 'I':
        ++ignore_errors;
        break;
      case 'q':
        ++quiet;
        break;
      case 'r':
        failed = range_parse(opt_arg, &first_game, &last_game);
        break;
      case 's':
        ++strip_comments;
        break;
      case 'S':
        ++strip_variations;
        break;
      case 't':
        ++test_mode;
        break;
      case 'v':
        failed = parse_char_spec(opt_arg, "variation", &variation_start);
        break;
      case 'V':
        failed = parse_char_spec(opt_arg, "variation", &variation_end);
        break;
      default:
        return print_usage(usage_lines);
    }
    if (failed) return failed;
  }
  return 0;
}

// Opens the database, or on import creates it when neither of its files
// exists. 0, or 1 after the message.
int open_database(bool importing) {
  if (importing) {
    database = db_open_or_create(database_name, quiet != 0);
    return database != nullptr ? 0 : 1;
  }
  log_quiet = 1;
  database = db_open(database_name, db_mode::read_only);
  log_quiet = 0;
  if (database != nullptr) return 0;
  log_msg("error opening database %s", database_name);
  return 1;
}

}  // namespace

int rktext_main(int argc, char* argv[]) {
  settings_reset();
  rk_getopt_reset();
  if (int status = read_options(argc, argv)) return status;
  if (run_mode == convert_mode::none) {
    log_msg("you must specify \"-e\" to export or \"-i\" to import");
    return 1;
  }
  if (argc - opt_index != 2) return print_usage(usage_lines);
  if (text_format == format_unset) {
    no_nags = 0;
    apply_format(format_pgn);
  }
  const bool importing = run_mode == convert_mode::import_text;
  text_file_name = argv[opt_index];
  name_cut_ext(argv[opt_index + 1]);
  database_name = argv[opt_index + 1];

  if (!quiet) print_banner(program_id::text, __DATE__, __TIME__);

  if (int status = open_database(importing)) return status;
  if (!importing) range_clamp(&first_game, &last_game, database->count);

  text_file = std::fopen(text_file_name, importing ? "r" : append_output ? "a" : "w");
  if (text_file == nullptr) {
    log_msg("error opening \"%s\"", text_file_name);
    db_close(database);
    database = nullptr;
    return 1;
  }

  const int status = importing ? import_games() : export_games();
  db_close(database);
  database = nullptr;
  std::fclose(text_file);
  text_file = nullptr;
  return status;
}
