// List files: text files naming databases, one or more names per line, with
// "#" starting a comment that runs to the end of the line.
#pragma once

#include <cstdio>

// Longest word returned; a longer word is cut there and its rest is read as
// the next word.
inline constexpr int list_word_max = 127;

// The caller's room for one name of a list file.
struct list_word {
  char text[list_word_max + 1];
};

// Next database name in the list file in (an open text stream; lines may end
// in LF or CRLF), upper-cased and with a ".cbf"/".cbi" extension cut off, or
// null at the end of the file. The name is written to *word, which the result
// points into; the next call with the same word overwrites it.
// Names are used as they are: no wildcard expansion.
char* list_next_word(std::FILE* in, list_word* word);
