/*
 * Reads the next name of a list file into the caller's buffer, skipping blanks and comment lines,
 * then cuts its extension and upper-cases it.
 */
#include "rkbase/cli/listfile.h"

#include "rkbase/runtime/names.h"
#include "rkbase/runtime/strings.h"

char* list_next_word(std::FILE* in, list_word* out) {
  char* word = out->text;
  int c;
  for (;;) {
    do c = std::getc(in);
    while (c != EOF && is_white(c));
    if (c == EOF) return nullptr;
    if (c != '#') break;
    do c = std::getc(in);
    while (c != EOF && c != '\n');
    if (c == EOF) return nullptr;
  }

  int len = 0;
  word[len++] = static_cast<char>(c);
  // Capped so that word[len] = '\0' still fits in text; a 130-character word yields 127
  // characters, then 3.
  while (len < list_word_max) {
    c = std::getc(in);
    if (c == EOF || is_white(c)) break;
    if (c == '#') {
      // The comment touching the word is skipped by the next call.
      std::ungetc(c, in);
      break;
    }
    word[len++] = static_cast<char>(c);
  }
  word[len] = '\0';
  name_cut_db_ext(word);
  upper_case(word);
  return word;
}
