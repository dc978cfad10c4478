#include "rkbase/runtime/tidy.h"

#include <cstring>

#include "rkbase/runtime/strings.h"

void tidy_spaces(char* text) {
  char* w = text;
  const char* r = text;
  int len = 0;
  const char* word = next_word(r, &len);
  while (word) {
    // The word never lies before w, so the move only goes downwards.
    if (w != word) std::memmove(w, word, static_cast<size_t>(len));
    w += len;
    r = word + len;
    word = next_word(r, &len);
    if (word) *w++ = ' ';
  }
  *w = '\0';
}
