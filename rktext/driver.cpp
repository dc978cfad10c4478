/*
 * Runs one text conversion from the command line. It answers help or version, reads the options
 * into text_options and checks the mode and the operand count, then fills in the default format
 * and thread count. Only then does it open the database and then the text file, hand both to
 * import_games or export_games in a text_run, and close them. Every error before the conversion
 * prints its message, closes whatever is already open and returns 1.
 */
#include "rktext/driver.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/store/db.h"
#include "rktext/export.h"
#include "rktext/import.h"
#include "rktext/options.h"
#include "rktext/text_run.h"

namespace {

// Shared by answer_help_or_version and print_usage; driver_program_test's usage_text repeats these
// lines, each followed by a newline, so the two must change together.
constexpr std::array<const char*, 22> usage_lines = {
    "usage: rktext -e|-i [options] ascii-file database",
    "  -e\t\texport (ChessBase -> ASCII)",
    "  -i\t\timport (ASCII -> ChessBase)",
    "options:",
    "  -r x-y\tspecify first and last game to convert",
    "  -q\t\tquiet",
    "  -s\t\tstrip comments",
    "  -S\t\tstrip variations",
    "  -j threads\tthreads that convert the games (default: processors, at most 8)",
    "export-only options:",
    "  -a\t\topen ascii-file in \"append\" mode",
    "  -c char|value\tspecify 'comment start' character",
    "  -C char|value\tspecify 'comment end' character",
    "  -f format\tspecify export format (default is \"pgn\")",
    "  -v char|value\tspecify 'variation start' character",
    "  -V char|value\tspecify 'variation end' character",
    "  -u\t\twrite names, sources and comments in UTF-8",
    "import-only options:",
    "  -E\t\tdon't enforce 180-move limit (for Atari-ChessBase)",
    "  -I\t\tmake errors non-fatal (ignore errors)",
    "  -L\t\tlenient reading (move numbers, FEN move 0, e2e4, null moves)",
    "  -t\t\ttest mode; parse ascii-file without adding to database",
};

// Any second mode option is refused, including the same one given twice ("-e -e").
int set_mode(log_sink& sink, convert_mode m, text_options* o) {
  if (o->mode != convert_mode::none) {
    log_msg(sink, "specify either \"-e\" or \"-i\"");
    return 1;
  }
  o->mode = m;
  return 0;
}

// Reads the options into *o. 0, or the exit status of a failure whose message
// has been printed.
int read_options(log_sink& sink, opt_scan& scan, int argc, char* argv[], text_options* o) {
  // Letters followed by ':' take an argument, found in scan.arg. The tests show that options after
  // the operands are read as well.
  for (int c; (c = rk_getopt(scan, argc, argv, "ac:C:ef:iEIj:Lqr:sStuv:V:")) != -1;) {
    int failed = 0;
    switch (c) {
      case 'a':
        o->append_output = true;
        break;
      case 'c':
        failed = parse_char_spec(sink, scan.arg, "comment", &o->comment_start);
        break;
      case 'C':
        failed = parse_char_spec(sink, scan.arg, "comment", &o->comment_end);
        break;
      case 'e':
        failed = set_mode(sink, convert_mode::export_text, o);
        break;
      case 'f':
        failed = parse_format(sink, scan.arg, o);
        break;
      case 'i':
        failed = set_mode(sink, convert_mode::import_text, o);
        break;
      case 'E':
        o->no_move_limit = true;
        break;
      case 'I':
        o->ignore_errors = true;
        break;
      case 'j':
        failed = parse_threads(sink, scan.arg, &o->threads);
        break;
      case 'L':
        o->lenient = true;
        break;
      case 'q':
        o->quiet = true;
        break;
      case 'r':
        failed = range_parse(sink, scan.arg, &o->first_game, &o->last_game);
        break;
      case 's':
        o->strip_comments = true;
        break;
      case 'S':
        o->strip_variations = true;
        break;
      case 't':
        o->test_mode = true;
        break;
      case 'u':
        o->utf8 = true;
        break;
      case 'v':
        failed = parse_char_spec(sink, scan.arg, "variation", &o->variation_start);
        break;
      case 'V':
        failed = parse_char_spec(sink, scan.arg, "variation", &o->variation_end);
        break;
      // The tests show that an unknown letter and an option missing its argument both end here,
      // with the usage text and its status.
      default:
        return print_usage(sink, usage_lines);
    }
    // The first failing option ends the scan, so the options after it are never read.
    if (failed) return failed;
  }
  return 0;
}

// Opens the database into run->db, or on import creates it when neither of
// its files exists. 0, or 1 after the message.
int open_database(log_sink& sink, const text_options& o, bool importing, text_run* run) {
  const char* database_name = o.database_name;
  if (importing) {
    run->db = db_open_or_create(sink, database_name, o.quiet != 0);
    return run->db != nullptr ? 0 : 1;
  }
  db_refusal why = db_refusal::none;
  {
    // The silence lasts only for this block and keeps db_open's own messages out, so a missing
    // database reports only the single line below.
    log_silence silence(sink);
    run->db = db_open(sink, database_name, db_mode::read_only, &why);
  }
  if (run->db != nullptr) return 0;
  // A refusal (in use, an interrupted sort) has said what it is.
  if (why == db_refusal::failed) log_msg(sink, "error opening database %s", database_name);
  return 1;
}

}  // namespace

int rktext_main(log_sink& sink, int argc, char* argv[]) {
  if (int answered = answer_help_or_version(program_id::text, argc, argv, usage_lines);
      answered >= 0)
    return answered;
  text_options o;
  opt_scan scan;
  if (int status = read_options(sink, scan, argc, argv, &o)) return status;
  if (o.mode == convert_mode::none) {
    log_msg(sink, "you must specify \"-e\" to export or \"-i\" to import");
    return 1;
  }
  // Exactly two operands must follow the options: the text file, then the database.
  if (argc - scan.index != 2) return print_usage(sink, usage_lines);
  // Without -f the run uses the pgn format, and no_nags is cleared before apply_format sets that
  // format.
  if (o.format == format_unset) {
    o.no_nags = false;
    apply_format(format_pgn, &o);
  }
  // 0 here means no -j was given, because parse_threads rejects 0 as a thread count.
  if (o.threads == 0) o.threads = default_threads();
  const bool importing = o.mode == convert_mode::import_text;
  o.text_name = argv[scan.index];
  // "-" names standard input for an import and standard output for an export.
  const bool standard_stream = std::strcmp(o.text_name, "-") == 0;
  // The text on standard output leaves that stream to the text alone.
  if (standard_stream && !importing) log_to_stderr(sink);
  // Cutting the extension in place lets "games" and "games.cbf" name the same database, and the
  // database name kept in o carries no extension.
  name_cut_db_ext(argv[scan.index + 1]);
  o.database_name = argv[scan.index + 1];

  // The banner is printed before the database is opened, so it appears even when the opening
  // fails.
  if (!o.quiet) print_banner(sink, program_id::text, __DATE__, __TIME__);

  text_run run;
  if (int status = open_database(sink, o, importing, &run)) return status;
  // Only an export clamps the range, to the games the database holds.
  if (!importing) range_clamp(&o.first_game, &o.last_game, run.db->count);

  // Written over, a file of the database would lose its games.
  if (!importing && !standard_stream && db_owns_file(run.db, o.text_name)) {
    log_msg(sink, "refusing to write \"%s\": it is a file of database %s", o.text_name,
            o.database_name);
    db_close(run.db);
    return 1;
  }
  if (standard_stream)
    run.text = importing ? stdin : stdout;
  else
    run.text = std::fopen(o.text_name, importing ? "r" : o.append_output ? "a" : "w");
  if (run.text == nullptr) {
    log_msg(sink, "error opening \"%s\"", o.text_name);
    db_close(run.db);
    return 1;
  }

  int status = importing ? import_games(sink, o, run) : export_games(sink, o, run);
  db_close(run.db);
  // A full disk shows only here, when the buffered text is written out: an
  // export cut short is a failure, never a success.
  // A standard stream stays open (the C library closes it at the end);
  // flushing it shows a failed write just the same.
  bool write_failed = std::ferror(run.text) != 0;
  if (standard_stream)
    write_failed = std::fflush(run.text) != 0 || write_failed;
  else
    write_failed = std::fclose(run.text) != 0 || write_failed;
  // Only an export can fail on writing; a write failure turns any status from the conversion into
  // 1.
  if (write_failed && !importing) {
    log_msg(sink, "error writing \"%s\"", o.text_name);
    status = 1;
  }
  return status;
}
