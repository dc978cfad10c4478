// rkpos: converts between a database and a file of EPD lines, one position
// per line: export writes a line per game, import appends a game per line.
#include <array>
#include <cstdio>
#include <cstring>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rkpos/epd_export.h"
#include "rkpos/epd_import.h"
#include "rkpos/settings.h"

namespace {

constexpr std::array<const char*, 11> usage_lines = {
    "usage: rkpos -i|-e [options] epd-file database",
    "general options:",
    "  -e\t\texport (ChessBase -> EPD)",
    "  -i\t\timport (EPD -> ChessBase)",
    "  -q\t\tquiet",
    "\nexport-only options:",
    "  -a\t\topen epd-file in \"append\" mode",
    "  -l\t\tonly convert last game in database",
    "  -I\t\tIgnore Fritz analysis annotations",
    "  -r x-y\tspecify the first and last game to convert",
    "  -u\t\twrite the id in UTF-8",
};

int set_mode(log_sink& sink, pos_options* options, pos_mode_t mode) {
  if (options->mode != pos_mode_none) {
    log_msg(sink, "specify either \"-e\" or \"-i\"");
    return 1;
  }
  options->mode = mode;
  return 0;
}

// Opens the database; for an import a missing one is created, but never over
// a games or index file that is already there.
game_db* open_database(log_sink& sink, const pos_options* options, const char* name) {
  if (options->mode == pos_mode_import) return db_open_or_create(sink, name, options->quiet != 0);
  db_refusal why = db_refusal::none;
  game_db* db = nullptr;
  {
    log_silence silence(sink);
    db = db_open(sink, name, db_mode::read_only, &why);
  }
  // A refusal (in use, an interrupted sort) has said what it is.
  if (db == nullptr && why == db_refusal::failed) log_msg(sink, "error opening database %s", name);
  return db;
}

// The run after --help and --version, printing on sink.
int run_conversion(log_sink& sink, int argc, char* argv[]) {
  pos_options options;
  opt_scan scan;
  for (int c; (c = rk_getopt(scan, argc, argv, "qr:eialIu")) != -1;) {
    switch (c) {
      case 'e':
        if (set_mode(sink, &options, pos_mode_export) != 0) return 1;
        break;
      case 'i':
        if (set_mode(sink, &options, pos_mode_import) != 0) return 1;
        break;
      case 'q':
        ++options.quiet;
        break;
      case 'a':
        ++options.append;
        break;
      case 'l':
        ++options.last_only;
        break;
      case 'I':
        ++options.ignore_fritz;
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
  if (options.mode == pos_mode_none) {
    log_msg(sink, "you must specify \"-e\" to export or \"-i\" to import");
    return 1;
  }
  if (argc - scan.index != 2) return print_usage(sink, usage_lines);
  const char* epd_name = argv[scan.index];
  char* db_name = argv[scan.index + 1];
  name_cut_db_ext(db_name);
  const bool exporting = options.mode == pos_mode_export;
  const bool standard_stream = std::strcmp(epd_name, "-") == 0;
  // The lines on standard output leave that stream to them alone.
  if (standard_stream && exporting) log_to_stderr(sink);

  if (!options.quiet) print_banner(sink, program_id::pos, __DATE__, __TIME__);

  game_db* db = open_database(sink, &options, db_name);
  if (db == nullptr) return 1;

  uint32_t first = options.first;
  uint32_t last = options.last;
  if (exporting) {
    if (options.last_only)
      first = last = db->count;
    else
      range_clamp(&first, &last, db->count);
  }

  // Written over, a file of the database would lose its games.
  if (exporting && !standard_stream && db_owns_file(db, epd_name)) {
    log_msg(sink, "refusing to write \"%s\": it is a file of database %s", epd_name, db_name);
    db_close(db);
    return 1;
  }
  const char* mode = options.mode == pos_mode_import ? "r" : options.append ? "a" : "w";
  std::FILE* epd = standard_stream ? (exporting ? stdout : stdin) : std::fopen(epd_name, mode);
  if (epd == nullptr) {
    log_msg(sink, "error opening \"%s\"", epd_name);
    db_close(db);
    return 1;
  }

  const int result = exporting ? epd_export(sink, &options, db, epd, first, last)
                               : epd_import(sink, &options, db, epd, epd_name);
  db_close(db);
  // A full disk shows only here, when the buffered lines are written out.
  // A standard stream stays open (the C library closes it at the end);
  // flushing it shows a failed write just the same.
  bool write_failed = std::ferror(epd) != 0;
  if (standard_stream)
    write_failed = std::fflush(epd) != 0 || write_failed;
  else
    write_failed = std::fclose(epd) != 0 || write_failed;
  write_failed = write_failed && exporting;
  if (write_failed) log_msg(sink, "error writing \"%s\"", epd_name);
  return result == -1 || write_failed ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return run_program(program_id::pos, argc, argv, usage_lines, run_conversion);
}
