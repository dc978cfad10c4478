// The export's output line: every character written to the text file is
// counted, so that move numbers, moves and comment words can be wrapped.
#pragma once

// Characters written on the current output line; 0 after a line break.
extern int out_column;

// Writes one character to text_file and counts it.
void out_char(int c);

// Writes text to text_file and counts its characters.
void out_text(const char* text);

// When out_column is not 0, writes a line feed and sets out_column to 0.
void break_line();
