/*
 * Reads EPD text one line at a time with getc, then splits a line's operations part in place into
 * NUL-terminated texts, each pointed at from a null-ended array.
 */
#include "rkpos/epd_line.h"

#include "rkbase/runtime/strings.h"

epd_line_result epd_read_line(std::FILE* f, char* line) {
  std::size_t n = 0;
  line[0] = '\0';
  for (;;) {
    int c = std::getc(f);
    if (c == EOF) {
      if (std::ferror(f)) return line_read_error;
      return n == 0 ? line_end_of_file : line_read;
    }
    if (c == '\n') return line_read;
    // A CR followed by anything but LF is pushed back and stored as an ordinary character.
    if (c == '\r') {
      const int next = std::getc(f);
      if (next == '\n') return line_read;
      if (next != EOF) std::ungetc(next, f);
    }
    // The size check comes after the line-end checks, so exactly 1023 characters followed by a
    // line end still count as read.
    if (n == epd_line_size - 1) return line_too_long;
    line[n++] = static_cast<char>(c);
    line[n] = '\0';
  }
}

int epd_split_ops(char* text, char* ops[epd_max_ops + 1]) {
  int n = 0;
  char* p = text;
  while (n < epd_max_ops) {
    const char* w = next_word(p, nullptr);
    if (w == nullptr) break;
    char* word = p + (w - p);
    if (*word == ';') {
      p = word + 1;
      continue;
    }
    ops[n++] = word;
    char* end = word;
    while (*end != '\0' && *end != ';' && *end != '\n') ++end;
    // An operation that runs to the text's end has no ";" to cut and ends the split.
    if (*end == '\0') break;
    *end = '\0';
    p = end + 1;
  }
  ops[n] = nullptr;
  return n;
}
