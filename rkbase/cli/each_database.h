// Visiting every database a command line names: its operands first, then the
// names in the list file of its "-f" option.
#pragma once

#include <cstdint>
#include <span>

struct log_sink;

// Handles the database name (valid only during the call). Returns 0 when it
// was handled, nonzero when it failed (after its own message).
using database_fn = int (*)(const char* name, void* context);

// How the operands name databases.
enum class operand_kind : uint8_t {
  patterns,  // each a database pattern expanded by db_pattern (wildcards, a directory)
  names,     // each one database name, used as typed
};

// What the loop does after a call of fn failed.
enum class on_failure : uint8_t {
  go_on,         // every database is still visited
  next_operand,  // the rest of that operand's databases are left out (for the list file,
                 // the rest of its names); the next operand is visited
  stop,          // nothing more is visited, the list file included
};

// The loop's policy, set by the caller, and what it met, counted by the loop.
struct database_loop {
  operand_kind operands = operand_kind::patterns;
  on_failure after_failure = on_failure::go_on;
  int failures = 0;        // calls of fn that failed
  int empty_patterns = 0;  // patterns that named no database (db_pattern_next's message)
};

// Results of for_each_database besides 0.
inline constexpr int each_database_no_list = -1;       // the list file could not be opened
inline constexpr int each_database_no_expansion = -2;  // a pattern's expansion could not start

// Calls fn(name, context) for every database the operands name, in their
// order (a pattern's databases in db_pattern_next's order), then, when
// list_name is not null, for every name in that list file (list_next_word).
// Patterns are cut at their extension in place (db_pattern_begin). Failures
// are counted in loop->failures and handled as loop->after_failure says.
// The loop's own messages go to sink.
// Returns 0 when the loop ran to its end or stopped at a failure;
// each_database_no_list after "error opening listfile \"%s\"" (every operand
// has been visited); each_database_no_expansion when a pattern's expansion
// could not start for want of memory ("memory exhausted"): nothing after that
// pattern is visited, the list file included.
int for_each_database(log_sink& sink, std::span<char* const> operands, const char* list_name,
                      database_loop* loop, database_fn fn, void* context);
