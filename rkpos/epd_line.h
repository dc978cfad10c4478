// Reading an EPD file: one position per line, the line split into its
// operations ("pm e4; pv e4 e5 ;").
#pragma once

#include <cstddef>
#include <cstdio>

// Size of the line buffer, terminator included: a line holds at most 1023
// characters besides its line end.
constexpr std::size_t epd_line_size = 1024;

enum epd_line_result { line_read = 0, line_end_of_file, line_read_error, line_too_long };

// Reads the next line of f into line (epd_line_size bytes), without its line
// end: LF, or CR LF (a CR elsewhere is kept). The last line of a file needs no
// line end. Returns line_read; line_end_of_file when the file is at its end;
// line_read_error when reading failed; line_too_long when more than 1023
// characters come before the line end (line then holds the first 1023 and the
// rest of the line is left unread). Nothing is reported.
epd_line_result epd_read_line(std::FILE* f, char* line);

// Most operations taken from one line; the rest of a longer line is not read.
constexpr int epd_max_ops = 32;

// Splits the operations part of a line, in place: each operation starts at a
// word and runs to the next ";" (or the end), which becomes its NUL; a word
// that begins with ";" is an empty operation and is skipped. ops receives
// pointers to at most epd_max_ops operation texts followed by a null entry.
// Returns the number of operations.
int epd_split_ops(char* text, char* ops[epd_max_ops + 1]);
