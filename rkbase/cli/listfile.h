// List files: text files naming databases, one or more names per line, with
// "#" starting a comment that runs to the end of the line.
#pragma once

#include <cstdio>

// Longest word returned; a longer word is cut there and its rest is read as
// the next word.
inline constexpr int list_word_max = 127;

// Next database name in the list file in (an open text stream; lines may end
// in LF or CRLF), upper-cased and with a ".cbf"/".cbi" extension cut off, or null at the
// end of the file. The result is a static buffer overwritten by the next call.
// Names are used as they are: no wildcard expansion.
char* list_next_word(std::FILE* in);
