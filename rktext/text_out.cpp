#include "rktext/text_out.h"

#include <cstdio>
#include <cstring>

#include "rktext/settings.h"

int out_column = 0;

void out_char(int c) {
  std::fputc(c, text_file);
  ++out_column;
}

void out_text(const char* text) {
  const std::size_t n = std::strlen(text);
  std::fwrite(text, 1, n, text_file);
  out_column += static_cast<int>(n);
}

void break_line() {
  if (out_column == 0) return;
  std::fputc('\n', text_file);
  out_column = 0;
}
