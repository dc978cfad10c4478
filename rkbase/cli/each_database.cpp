#include "rkbase/cli/each_database.h"

#include <cstdio>

#include "rkbase/cli/db_pattern.h"
#include "rkbase/cli/listfile.h"
#include "rkbase/runtime/log.h"

namespace {

// Calls fn for name; true when the failure of that call ends the group of
// databases it belongs to (for on_failure::stop, everything).
bool ends_group(database_loop* loop, database_fn fn, void* context, const char* name) {
  if (fn(name, context) == 0) return false;
  ++loop->failures;
  return loop->after_failure != on_failure::go_on;
}

}  // namespace

int for_each_database(log_sink& sink, std::span<char* const> operands, const char* list_name,
                      database_loop* loop, database_fn fn, void* context) {
  const bool stop = loop->after_failure == on_failure::stop;
  db_pattern expansion;
  for (char* operand : operands) {
    if (loop->operands == operand_kind::names) {
      if (ends_group(loop, fn, context, operand) && stop) return 0;
      continue;
    }
    if (db_pattern_begin(sink, expansion, operand) != 0) return each_database_no_expansion;
    int found = 0;
    bool ended = false;
    for (const char* name; !ended && (name = db_pattern_next(sink, expansion)) != nullptr; ++found)
      ended = ends_group(loop, fn, context, name);
    db_pattern_end(expansion);
    if (found == 0) ++loop->empty_patterns;
    if (ended && stop) return 0;
  }

  if (list_name == nullptr) return 0;
  std::FILE* list = std::fopen(list_name, "r");
  if (list == nullptr) {
    log_msg(sink, "error opening listfile \"%s\"", list_name);
    return each_database_no_list;
  }
  list_word word;
  while (const char* name = list_next_word(list, &word)) {
    if (ends_group(loop, fn, context, name)) break;
  }
  // The list was only read: closing it has nothing left to report.
  std::fclose(list);
  return 0;
}
