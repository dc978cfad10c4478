// rkpos: converts between a database and a file of EPD lines, one position
// per line: export writes a line per game, import appends a game per line.
#include <array>
#include <cstdio>

#include "rkbase/runtime/getopt.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/runtime/program.h"
#include "rkbase/runtime/range.h"
#include "rkbase/store/db.h"
#include "rkpos/epd_export.h"
#include "rkpos/epd_import.h"
#include "rkpos/settings.h"

namespace {

constexpr std::array<const char*, 10> usage_lines = {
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
};

int set_mode(pos_mode_t mode) {
  if (pos_mode != pos_mode_none) {
    log_msg("specify either \"-e\" or \"-i\"");
    return 1;
  }
  pos_mode = mode;
  return 0;
}

// Opens the database; for an import a missing one is created, but never over
// a games or index file that is already there.
game_db* open_database(const char* name) {
  if (pos_mode == pos_mode_import) return db_open_or_create(name, pos_quiet != 0);
  log_quiet = 1;
  game_db* db = db_open(name, db_mode::read_only);
  log_quiet = 0;
  if (db == nullptr) log_msg("error opening database %s", name);
  return db;
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int c; (c = rk_getopt(argc, argv, "qr:eialI")) != -1;) {
    switch (c) {
      case 'e':
        if (set_mode(pos_mode_export) != 0) return 1;
        break;
      case 'i':
        if (set_mode(pos_mode_import) != 0) return 1;
        break;
      case 'q':
        ++pos_quiet;
        break;
      case 'a':
        ++pos_append;
        break;
      case 'l':
        ++pos_last_only;
        break;
      case 'I':
        ++pos_ignore_fritz;
        break;
      case 'r':
        if (range_parse(opt_arg, &pos_first, &pos_last) != 0) return 1;
        break;
      default:
        return print_usage(usage_lines);
    }
  }
  if (pos_mode == pos_mode_none) {
    log_msg("you must specify \"-e\" to export or \"-i\" to import");
    return 1;
  }
  if (argc - opt_index != 2) return print_usage(usage_lines);
  const char* epd_name = argv[opt_index];
  char* db_name = argv[opt_index + 1];
  name_cut_ext(db_name);

  if (!pos_quiet) print_banner("RKPOS - EPD converter", "1.0", __DATE__, __TIME__);

  game_db* db = open_database(db_name);
  if (db == nullptr) return 1;

  if (pos_mode == pos_mode_export) {
    if (pos_last_only)
      pos_first = pos_last = db->count;
    else
      range_clamp(&pos_first, &pos_last, db->count);
  }

  const char* mode = pos_mode == pos_mode_import ? "r" : pos_append ? "a" : "w";
  std::FILE* epd = std::fopen(epd_name, mode);
  if (epd == nullptr) {
    log_msg("error opening \"%s\"", epd_name);
    db_close(db);
    return 1;
  }

  const int result = pos_mode == pos_mode_export ? epd_export(db, epd, pos_first, pos_last)
                                                 : epd_import(db, epd, epd_name);
  db_close(db);
  // A full disk shows only here, when the buffered lines are written out.
  bool write_failed = std::ferror(epd) != 0;
  write_failed = (std::fclose(epd) != 0 || write_failed) && pos_mode == pos_mode_export;
  if (write_failed) log_msg("error writing \"%s\"", epd_name);
  return result == -1 || write_failed ? 1 : 0;
}
