#include "rktext/tag_value.h"

#include <cstdio>

#include "rkbase/runtime/strings.h"
#include "rktext/settings.h"

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void write_tag_value(const char* prefix, char* value, const char* suffix, bool names) {
  if (names) replace_char(value, '_', '-');
  std::fputs(prefix, text_file);
  bool initials = false;
  int letters = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    const char c = *p;
    const char next = p[1];
    if (c == '"' || c == '\\') {
      std::fputc('\\', text_file);
      std::fputc(c, text_file);
    } else if (names && c == ',') {
      std::fputc(',', text_file);
      if (next != '\0' && next != ' ') {
        std::fputc(' ', text_file);
        initials = true;
      }
    } else {
      std::fputc(c, text_file);
    }
    if (!initials || !is_letter(c)) continue;
    // The full stop follows a letter only, so an initial stored as "J." does
    // not get a second one.
    if (++letters == 1 && (next == '\0' || is_white(next))) std::fputc('.', text_file);
  }
  std::fputs(suffix, text_file);
}
