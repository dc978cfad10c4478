#include "rktext/text_out.h"

#include <cstdio>

#include "rktext/settings.h"

int out_column = 0;

// The movetext comes in pieces of a few characters: a move number, a move, a
// blank. They go into the stream's buffer character by character with the
// unlocked putc (the program has one thread), which costs less than one
// locked stdio call per piece and fills and flushes the buffer exactly as
// those calls do.

void out_char(int c) {
  putc_unlocked(c, text_file);
  ++out_column;
}

void out_text(const char* text) {
  const char* p = text;
  for (; *p != '\0'; ++p) putc_unlocked(*p, text_file);
  out_column += static_cast<int>(p - text);
}

void break_line() {
  if (out_column == 0) return;
  putc_unlocked('\n', text_file);
  out_column = 0;
}
