// rkfind: selects the games of a database by players, source, year, ECO code,
// result, ratings, length, a position or a material reached, and drops
// duplicates; lists, counts or copies them.
#include <array>

#include "rkbase/cli/getopt.h"
#include "rkbase/cli/program.h"
#include "rkbase/cli/range.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkfind/criteria.h"
#include "rkfind/find_run.h"
#include "rkfind/material.h"
#include "rkfind/position_search.h"
#include "rkfind/settings.h"

namespace {

// The size 22 must equal the number of lines below; each added option line needs the count raised
// too, or the initializer no longer fits. print_usage prints these lines for an unknown option or
// a wrong operand count, and run_program gets them as well.
constexpr std::array<const char*, 22> usage_lines = {
    "usage: rkfind [options] database",
    "criteria (all must hold):",
    "  -p text\ta player of either colour (text inside the name)",
    "  -w text\tWhite",
    "  -b text\tBlack",
    "  -s text\tthe source",
    "  -y x-y\tyears",
    "  -e X-Y\tECO codes (B20-B99, C42)",
    "  -R result\t1-0, 0-1, 1/2, * or an evaluation (+-, =, ...)",
    "  -E x-y\tratings of both players",
    "  -m x-y\tnumber of moves",
    "  -P fen\tthe main line reaches this position",
    "  -M material\tthe main line reaches this material (KRPkr, \"Q=0 q=0/4\")",
    "  -V\t\twith -P or -M: variations too",
    "  -D\t\tleave out the poorer game of every duplicate pair",
    "  -x\t\tselect the games that do not match",
    "output:",
    "  -n\t\tprint the number of games selected only",
    "  -o database\tappend the selected games to database",
    "  -q\t\tquiet",
    "  -r x-y\tspecify the first and last game to examine",
    "texts match without regard to case and accents",
};

// Reads one criterion option into options. 0, or 1 (the exit status) after
// one message naming what is wrong.
int read_criterion(log_sink& sink, int c, const char* arg, find_options* o) {
  header_criteria& h = o->header;
  switch (c) {
    case 'p':
    case 'w':
    case 'b':
    case 's': {
      // -p, -w, -b and -s share one parser and differ only in which field of the header criteria
      // receives the text.
      std::string& pattern = c == 'p'   ? h.player
                             : c == 'w' ? h.white
                             : c == 'b' ? h.black
                                        : h.source;
      // Three outcomes: 0 accepts the text, pattern_unstorable gives a warning but still succeeds,
      // and any other value is an error that ends the run with status 1.
      const int r = parse_pattern(sink, arg, &pattern);
      if (r == 0) return 0;
      if (r == pattern_unstorable) {
        // Such a character was stored as "?" (or is still): matching "?"
        // instead would select games of other names.
        log_msg(sink,
                "warning: \"%s\" holds characters no database text can hold; it matches nothing",
                arg);
        // The option is accepted, not rejected, so the run still goes on. This flag is what makes
        // the header criteria select no game.
        h.matches_nothing = true;
        return 0;
      }
      log_msg(sink, "invalid text for -%c: \"%s\"", c, arg);
      return 1;
    }
    case 'y':
      // Years, ratings (-E) and move counts (-m) share the "x-y" range syntax, and
      // parse_number_range returns 0 when the text fits it.
      if (parse_number_range(arg, &h.year) == 0) return 0;
      log_msg(sink, "invalid year range \"%s\"", arg);
      return 1;
    case 'E':
      if (parse_number_range(arg, &h.rating) == 0) return 0;
      log_msg(sink, "invalid rating range \"%s\"", arg);
      return 1;
    case 'm':
      if (parse_number_range(arg, &h.moves) == 0) return 0;
      log_msg(sink, "invalid move range \"%s\"", arg);
      return 1;
    case 'e':
      if (parse_eco_range(arg, &h.eco) == 0) return 0;
      log_msg(sink, "invalid ECO range \"%s\" (codes A00 to E99)", arg);
      return 1;
    case 'R':
      // parse_result gives a negative value for text it does not know. Any other value is the
      // stored result code.
      h.result = parse_result(arg);
      if (h.result >= 0) return 0;
      log_msg(sink, "invalid result \"%s\"", arg);
      return 1;
    case 'P': {
      // why starts as an empty string so the message below always has a string to print, even if
      // the parser never sets it.
      const char* why = "";
      if (position_target_parse(arg, &o->target, &why) == 0) {
        // The flag is set only after a successful parse. run_find tests this flag, not the option
        // letter, when it checks -V.
        o->position = true;
        return 0;
      }
      log_msg(sink, "invalid FEN \"%s\": %s", arg, why);
      return 1;
    }
    case 'M':
      if (material_parse(arg, &o->wanted) == 0) {
        o->material = true;
        return 0;
      }
      log_msg(sink, "invalid material \"%s\"", arg);
      return 1;
    default:
      // Any letter not handled here or in run_find (what rk_getopt returns for an unknown option)
      // prints the usage. Its return value becomes the exit status.
      return print_usage(sink, usage_lines);
  }
}

// The run after --help and --version, printing on sink.
int run_find(log_sink& sink, int argc, char* argv[]) {
  find_options options;
  opt_scan scan;
  // A letter followed by ':' takes an argument, read from scan.arg. When the loop ends, scan.index
  // points at the first operand.
  for (int c; (c = rk_getopt(scan, argc, argv, "p:w:b:s:y:e:R:E:m:P:M:VDxno:qr:")) != -1;) {
    switch (c) {
      case 'V':
        options.variations = true;
        break;
      case 'D':
        options.no_duplicates = true;
        break;
      case 'x':
        options.invert = true;
        break;
      case 'n':
        options.count_only = true;
        break;
      case 'o':
        options.output = scan.arg;
        break;
      case 'q':
        // -q is counted, so repeating it raises the level. Here only zero against nonzero is
        // tested.
        ++options.quiet;
        break;
      case 'r':
        if (range_parse(sink, scan.arg, &options.first, &options.last) != 0) return 1;
        break;
      default:
        // The first bad criterion ends the run with its status, before the operand count is
        // checked.
        if (int r = read_criterion(sink, c, scan.arg, &options)) return r;
        break;
    }
  }
  if (argc - scan.index != 1) return print_usage(sink, usage_lines);
  // These checks run after all options are read, so the order of -V and -P or -M on the command
  // line does not matter.
  if (options.variations && !options.position && !options.material) {
    log_msg(sink, "-V needs -P or -M");
    return 1;
  }
  if (options.count_only && options.output != nullptr) {
    log_msg(sink, "-n and -o cannot be combined");
    return 1;
  }
  char* name = argv[scan.index];
  // The name is passed as a writable char* from argv, so find_run gets it as name_cut_db_ext
  // leaves it.
  name_cut_db_ext(name);

  if (!options.quiet) print_banner(sink, program_id::find, __DATE__, __TIME__);
  return find_run(sink, &options, name);
}

}  // namespace

int main(int argc, char* argv[]) {
  // run_program handles --help and --version before it calls run_find with the same sink.
  return run_program(program_id::find, argc, argv, usage_lines, run_find);
}
