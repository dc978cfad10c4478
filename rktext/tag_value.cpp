#include "rktext/tag_value.h"

#include <cstdio>

#include "rkbase/runtime/strings.h"

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void write_tag_value(std::FILE* out, const char* prefix, char* value, const char* suffix,
                     bool names) {
  if (names) replace_char(value, '_', '-');
  std::fputs(prefix, out);
  bool initials = false;
  int letters = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    const char c = *p;
    const char next = p[1];
    if (c == '"' || c == '\\') {
      std::fputc('\\', out);
      std::fputc(c, out);
    } else if (names && c == ',') {
      std::fputc(',', out);
      if (next != '\0' && next != ' ') {
        std::fputc(' ', out);
        initials = true;
      }
    } else {
      std::fputc(c, out);
    }
    if (!initials || !is_letter(c)) continue;
    // The full stop follows a letter only, so an initial stored as "J." does
    // not get a second one.
    if (++letters == 1 && (next == '\0' || is_white(next))) std::fputc('.', out);
  }
  std::fputs(suffix, out);
}
