/*
 * Word scanning and in-place byte rewriting for NUL-terminated strings; word boundaries come from
 * is_white.
 */
#include "rkbase/runtime/strings.h"

const char* next_word(const char* s, int* len) {
  while (*s && is_white(static_cast<unsigned char>(*s))) ++s;
  if (*s == '\0') {
    if (len) *len = 0;
    return nullptr;
  }
  int n = 0;
  while (s[n] && !is_white(static_cast<unsigned char>(s[n]))) ++n;
  if (len) *len = n;
  return s;
}

void replace_char(char* s, char c, char r) {
  for (; *s; ++s)
    if (*s == c) *s = r;
}

void upper_case(char* s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}
