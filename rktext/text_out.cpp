#include "rktext/text_out.h"

// The movetext comes in pieces of a few characters: a move number, a move, a
// blank. They go into the stream's buffer character by character with the
// unlocked putc (one thread writes a given stream), which costs less than one
// locked stdio call per piece and fills and flushes the buffer exactly as
// those calls do.

void out_char(text_line& line, int c) {
  putc_unlocked(c, line.file);
  ++line.column;
}

void out_text(text_line& line, const char* text) {
  const char* p = text;
  for (; *p != '\0'; ++p) putc_unlocked(*p, line.file);
  line.column += static_cast<int>(p - text);
}

void break_line(text_line& line) {
  if (line.column == 0) return;
  putc_unlocked('\n', line.file);
  line.column = 0;
}
