// rkverify: checks every game of one or more databases and can list duplicates.
#include <array>
#include <cstdio>

#include "rkbase/runtime/dbspec.h"
#include "rkbase/runtime/getopt.h"
#include "rkbase/runtime/listfile.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/program.h"
#include "rkbase/runtime/range.h"
#include "rkverify/check_database.h"
#include "rkverify/duplicates.h"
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

struct totals {
  int checked = 0;
  int errors = 0;
  // Databases that could not be checked at all (missing, damaged index, no
  // duplicates file): not counted as errors in the summary, but the run must
  // not report success for them.
  int unchecked = 0;
};

void check(const char* name, totals* t) {
  int r = check_database(name);
  if (r < 0) {
    ++t->unchecked;
    return;
  }
  t->errors += r;
  ++t->checked;
}

void check_list(const char* list_name, totals* t) {
  std::FILE* list = std::fopen(list_name, "r");
  if (list == nullptr) {
    log_msg("error opening listfile \"%s\"", list_name);
    return;
  }
  while (const char* name = list_next_word(list)) check(name, t);
  std::fclose(list);
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* list_name = nullptr;
  for (int c; (c = rk_getopt(argc, argv, "d:f:qr:")) != -1;) {
    switch (c) {
      case 'd':
        verify_duplicates = opt_arg;
        break;
      case 'f':
        list_name = opt_arg;
        break;
      case 'q':
        ++verify_quiet;
        break;
      case 'r':
        if (range_parse(opt_arg, &verify_first, &verify_last) != 0) return 1;
        break;
      default:
        return print_usage(usage_lines);
    }
  }
  if (list_name == nullptr && opt_index >= argc) return print_usage(usage_lines);

  if (!verify_quiet) print_banner("RKVERIFY", "1.1", __DATE__, __TIME__);
  totals t;
  for (int k = opt_index; k < argc; ++k) {
    if (dbspec_begin(argv[k]) != 0) return 1;
    int found = 0;
    for (const char* name; (name = dbspec_next()) != nullptr; ++found) check(name, &t);
    if (found == 0) ++t.unchecked;  // reported by dbspec_next
    dbspec_end();
  }
  if (list_name != nullptr) check_list(list_name, &t);
  if (!verify_quiet && t.checked > 0)
    log_out("files checked: %d, total errors: %d\n", t.checked, t.errors);
  if (t.errors != 0) return 2;
  return t.unchecked != 0 ? 1 : 0;
}
