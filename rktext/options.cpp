/*
 * Reads rktext's option values: character specifiers, format names and thread counts, and picks a
 * default thread count. Each parser returns 0 after writing its result, or 1 after logging to
 * sink, leaving the result as it was.
 */
#include "rktext/options.h"

#include <unistd.h>

#include <cstring>

#include "rkbase/runtime/log.h"
#include "rkbase/runtime/number.h"

int parse_char_spec(log_sink& sink, const char* text, const char* kind, int* c) {
  // Exactly three characters with a quote at each end take the middle byte as it is, so "'''"
  // gives the quote itself; anything else goes to the number parser.
  if (std::strlen(text) == 3 && text[0] == '\'' && text[2] == '\'') {
    *c = static_cast<unsigned char>(text[1]);
    return 0;
  }
  const parsed_number number = parse_number(text);
  if (number.error_at != nullptr) {
    log_msg(sink, "invalid %s character specifier \"%s\"", kind, text);
    log_msg(sink, "characters should be specified as either a character enclosed");
    log_msg(sink, "in quotes (e.g 'A') or as its decimal value (e.g. 65)");
    return 1;
  }
  *c = static_cast<int>(static_cast<uint32_t>(number.value) & 0xFF);
  return 0;
}

void apply_format(int format, text_options* options) {
  text_options& o = *options;
  o.format = format;
  const bool cb = format == format_cb;
  // A default fills only a delimiter still 0, so an explicit one wins in
  // whatever order the options came.
  if (o.comment_start == 0) o.comment_start = cb ? 0 : '{';
  if (o.comment_end == 0) o.comment_end = cb ? 0 : '}';
  if (o.variation_start == 0) o.variation_start = cb ? '[' : '(';
  if (o.variation_end == 0) o.variation_end = cb ? ']' : ')';
}

int parse_format(log_sink& sink, const char* text, text_options* options) {
  if (std::strcmp(text, "cb") == 0) {
    apply_format(format_cb, options);
    return 0;
  }
  if (std::strcmp(text, "pgn") == 0 || std::strcmp(text, "pgn_no_nag") == 0) {
    // The fourth byte tells the two names apart: '_' in "pgn_no_nag" turns NAGs off, the
    // terminator in "pgn" turns them on.
    options->no_nags = text[3] != '\0';
    apply_format(format_pgn, options);
    return 0;
  }
  log_msg(sink, "invalid format specifier: valid specifiers are:");
  log_msg(sink, "\"cb\"\t\tChessBase-format");
  log_msg(sink, "\"pgn\"\t\tPortable Game Notation");
  log_msg(sink, "\"pgn_no_nag\"\tPortable Game Notation (without NAGs)");
  return 1;
}

int default_threads() {
  constexpr long most_by_default = 8;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when the count is unknown, which falls back to one thread; otherwise the
  // count is capped at 8, so 16 processors give 8.
  if (online < 1) return 1;
  return static_cast<int>(online < most_by_default ? online : most_by_default);
}

int parse_threads(log_sink& sink, const char* text, int* threads) {
  const parsed_number number = parse_number(text);
  const int32_t value = number.value;
  // A sign is not part of a count, and a long number could wrap into range.
  if (number.error_at != nullptr || text[0] == '+' || text[0] == '-' || std::strlen(text) > 4 ||
      value < 1 || value > threads_max) {
    log_msg(sink, "invalid thread count \"%s\" (1 to %d)", text, threads_max);
    return 1;
  }
  *threads = value;
  return 0;
}
