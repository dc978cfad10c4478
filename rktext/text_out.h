// The export's output line: every character written to the text file is
// counted, so that move numbers, moves and comment words can be wrapped.
#pragma once

#include <cstdio>

struct text_line {
  std::FILE* file = nullptr;  // the text file written to
  int column = 0;             // characters written on the current line; 0 after a break
};

// Writes one character to the line's file and counts it.
void out_char(text_line& line, int c);

// Writes text to the line's file and counts its characters.
void out_text(text_line& line, const char* text);

// When the column is not 0, writes a line feed and sets the column to 0.
void break_line(text_line& line);
