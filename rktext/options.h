// Reading the arguments of rktext's options.
#pragma once

// Character of a char_spec argument (-c, -C, -v, -V): the middle character of
// a quoted character ('{'), else the low 8 bits of the decimal number (123).
// On success stores it in *c and returns 0. When the text is neither, prints
// the three lines "invalid <kind> character specifier \"<text>\"", ... and
// returns 1 (the exit status); *c is unchanged. kind is "comment" or
// "variation".
int parse_char_spec(const char* text, const char* kind, int* c);

// Takes the -f argument, compared exactly: "cb" sets text_format to format_cb,
// "pgn" and "pgn_no_nag" set format_pgn with no_nags off or on; then the
// format's default delimiters fill those that are still 0. Returns 0; for any
// other text prints the four lines that list the valid formats and returns 1.
int parse_format(const char* text);

// Sets text_format and fills the delimiters that are still 0 with the
// defaults of format (format_cb: none, none, '[', ']'; format_pgn: '{', '}',
// '(', ')').
void apply_format(int format);
