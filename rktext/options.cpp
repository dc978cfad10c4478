#include "rktext/options.h"

#include <cstring>

#include "rkbase/runtime/log.h"
#include "rkbase/runtime/number.h"
#include "rktext/settings.h"

int parse_char_spec(const char* text, const char* kind, int* c) {
  if (std::strlen(text) == 3 && text[0] == '\'' && text[2] == '\'') {
    *c = static_cast<unsigned char>(text[1]);
    return 0;
  }
  const int32_t value = parse_number(text);
  if (number_error) {
    log_msg("invalid %s character specifier \"%s\"", kind, text);
    log_msg("characters should be specified as either a character enclosed");
    log_msg("in quotes (e.g 'A') or as its decimal value (e.g. 65)");
    return 1;
  }
  *c = static_cast<int>(static_cast<uint32_t>(value) & 0xFF);
  return 0;
}

void apply_format(int format) {
  text_format = format;
  const bool cb = format == format_cb;
  // A default fills only a delimiter still 0, so an explicit one wins in
  // whatever order the options came.
  if (comment_start == 0) comment_start = cb ? 0 : '{';
  if (comment_end == 0) comment_end = cb ? 0 : '}';
  if (variation_start == 0) variation_start = cb ? '[' : '(';
  if (variation_end == 0) variation_end = cb ? ']' : ')';
}

int parse_format(const char* text) {
  if (std::strcmp(text, "cb") == 0) {
    apply_format(format_cb);
    return 0;
  }
  if (std::strcmp(text, "pgn") == 0 || std::strcmp(text, "pgn_no_nag") == 0) {
    no_nags = text[3] != '\0';
    apply_format(format_pgn);
    return 0;
  }
  log_msg("invalid format specifier: valid specifiers are:");
  log_msg("\"cb\"\t\tChessBase-format");
  log_msg("\"pgn\"\t\tPortable Game Notation");
  log_msg("\"pgn_no_nag\"\tPortable Game Notation (without NAGs)");
  return 1;
}
