// Small string routines.
#pragma once

// True for space, tab, line feed, vertical tab, form feed and carriage return;
// bytes 128-255 are never white space.
inline bool is_white(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Pointer to the first character of s that is not white space, and (when len
// is given) the length of the run of non-white characters starting there.
// Null, with length 0, when s holds only white space. s is not changed.
const char* next_word(const char* s, int* len);

// Replaces every occurrence of c in s by r, in place.
void replace_char(char* s, char c, char r);

// Every letter a-z of s turned into A-Z, in place.
void upper_case(char* s);
