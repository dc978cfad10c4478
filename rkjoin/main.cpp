// rkjoin: merges databases into one output database.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/dbspec.h"
#include "rkbase/runtime/getopt.h"
#include "rkbase/runtime/listfile.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/runtime/program.h"
#include "rkbase/runtime/range.h"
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

int merge(const char* name) { return join_fast ? merge_fast(name) : merge_slow(name); }

// Merges every database the pattern names, stopping at the first failure.
// 0, -1 after a failed merge, -2 when the expansion could not start.
int merge_pattern(char* pattern) {
  if (dbspec_begin(pattern) != 0) return -2;
  int result = 0;
  while (const char* name = dbspec_next()) {
    if ((result = merge(name)) != 0) break;
  }
  dbspec_end();
  return result;
}

// Merges every database the list file names, stopping at the first failure.
int merge_list(const char* list_name) {
  std::FILE* list = std::fopen(list_name, "r");
  if (list == nullptr) {
    log_msg("error opening listfile \"%s\"", list_name);
    return 0;
  }
  int result = 0;
  while (const char* name = list_next_word(list)) {
    if ((result = merge(name)) != 0) break;
  }
  std::fclose(list);
  return result;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* list_name = nullptr;
  char* output_name = nullptr;
  for (int c; (c = rk_getopt(argc, argv, "qr:o:f:st")) != -1;) {
    switch (c) {
      case 'q':
        ++join_quiet;
        break;
      case 'r':
        if (range_parse(opt_arg, &join_first, &join_last) != 0) return 1;
        break;
      case 'o':
        output_name = opt_arg;
        break;
      case 'f':
        list_name = opt_arg;
        break;
      case 's':
        join_fast = 0;
        break;
      default:  // 't' too: it has no meaning
        return print_usage(usage_lines);
    }
  }
  if (list_name == nullptr && opt_index >= argc) return print_usage(usage_lines);

  if (!join_quiet) print_banner("RKJOIN", "1.0", __DATE__, __TIME__);
  if (output_name == nullptr) {
    log_msg("no output database specified");
    return 1;
  }
  name_cut_ext(output_name);
  join_output_name = output_name;
  join_output = db_open_or_create(output_name, join_quiet != 0);
  if (join_output == nullptr) return 1;
  if (join_fast) {
    join_buffer = static_cast<uint8_t*>(xalloc(join_block_size));
    if (join_buffer == nullptr) {
      db_close(join_output);
      return 1;
    }
  }

  bool failed = false;
  for (int k = opt_index; k < argc; ++k) {
    int result = merge_pattern(argv[k]);
    if (result == -2) {
      std::free(join_buffer);
      db_close(join_output);
      return 1;
    }
    if (result != 0) failed = true;
  }
  if (list_name != nullptr && merge_list(list_name) != 0) failed = true;

  std::free(join_buffer);
  db_close(join_output);
  return failed ? 1 : 0;
}
