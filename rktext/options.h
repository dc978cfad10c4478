// The options of one rktext run, and reading their arguments from the command
// line.
#pragma once

#include <cstdint>

struct log_sink;

enum class convert_mode { none, export_text, import_text };

// Text formats.
constexpr int format_unset = 0;
constexpr int format_cb = 1;
constexpr int format_pgn = 2;

// Filled once from the command line by the driver, then read by the export
// and the import. A default-made value is the start of every run.
struct text_options {
  convert_mode mode = convert_mode::none;  // -e or -i
  // -f: format_unset until -f or the default after the options. With
  // "pgn_no_nag", no_nags: the six common move symbols as text, no NAGs.
  int format = format_unset;
  bool no_nags = false;

  // Delimiters written around comments and variations; 0 writes nothing.
  int comment_start = 0;    // -c
  int comment_end = 0;      // -C
  int variation_start = 0;  // -v
  int variation_end = 0;    // -V

  // Flags: on when the option is given, once or more.
  bool strip_comments = false;    // -s
  bool strip_variations = false;  // -S
  bool append_output = false;     // -a
  bool quiet = false;             // -q
  bool test_mode = false;         // -t
  bool ignore_errors = false;     // -I
  bool no_move_limit = false;     // -E
  bool lenient = false;           // -L
  bool utf8 = false;              // -u: export writes stored text as UTF-8

  // -j: threads that turn games into text, or parse them on import (1..64).
  // 1 works in the program's own thread alone; the driver sets the default
  // when -j is not given.
  int threads = 0;

  // -r x-y: game numbers on export, ordinals in the PGN file on import.
  uint32_t first_game = 1;
  uint32_t last_game = 4294967295u;

  const char* text_name = nullptr;      // first operand, as typed; "-" standard input or output
  const char* database_name = nullptr;  // second operand, extension cut off
};

// Character of a char_spec argument (-c, -C, -v, -V): the middle character of
// a quoted character ('{'), else the low 8 bits of the decimal number (123).
// On success stores it in *c and returns 0. When the text is neither, prints
// the three lines "invalid <kind> character specifier \"<text>\"", ... on
// sink and returns 1 (the exit status); *c is unchanged. kind is "comment" or
// "variation".
int parse_char_spec(log_sink& sink, const char* text, const char* kind, int* c);

// Takes the -f argument, compared exactly: "cb" sets the format to format_cb,
// "pgn" and "pgn_no_nag" set format_pgn with no_nags off or on; then the
// format's default delimiters fill those that are still 0. Returns 0; for any
// other text prints the four lines that list the valid formats on sink and
// returns 1 (options unchanged).
int parse_format(log_sink& sink, const char* text, text_options* options);

// Most threads -j accepts.
constexpr int threads_max = 64;

// Default of -j: the processors online, at most 8 (1 when they cannot be
// counted).
int default_threads();

// Takes the -j argument: a decimal number 1..threads_max stored in *threads,
// and returns 0; anything else prints "invalid thread count \"<text>\" (1 to
// 64)" on sink and returns 1 (*threads unchanged).
int parse_threads(log_sink& sink, const char* text, int* threads);

// Sets the format and fills the delimiters that are still 0 with the
// defaults of format (format_cb: none, none, '[', ']'; format_pgn: '{', '}',
// '(', ')').
void apply_format(int format, text_options* options);
