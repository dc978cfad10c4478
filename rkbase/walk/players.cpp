#include "rkbase/walk/players.h"

#include <cstring>

#include "rkbase/runtime/alloc.h"

namespace {

// New copy of the n characters at from, blanks written over first..last
// (both included) in the text.
char* take_between(log_sink& sink, char* first, char* from, std::size_t n, char* last) {
  char* copy = static_cast<char*>(xalloc(sink, n + 1));
  if (copy != nullptr) std::memcpy(copy, from, n);
  std::memset(first, ' ', static_cast<std::size_t>(last - first) + 1);
  return copy;
}

bool is_round_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

char* take_round(log_sink& sink, char* text) {
  char* p = text;
  while ((p = std::strchr(p, '(')) != nullptr) {
    char* q = p + 1;
    while (is_round_char(*q)) ++q;
    if (*q == ')' && q > p + 1) return take_between(sink, p, p + 1, q - p - 1, q);
    if (*q == '\0') break;
    p = q + 1;
  }
  return nullptr;
}

char* take_annotator(log_sink& sink, char* text) {
  char* p = text;
  while ((p = std::strchr(p, '[')) != nullptr) {
    char* q = std::strchr(p + 1, ']');
    if (q == nullptr) break;
    if (q > p + 1) return take_between(sink, p, p + 1, q - p - 1, q);
    p = q + 1;
  }
  return nullptr;
}

void split_players(char* text, char** white, char** black) {
  *white = nullptr;
  *black = nullptr;
  if (*text == '\0') return;
  *white = text;
  char* divider = std::strchr(text, '-');
  if (divider == nullptr) return;
  // Names keep their own hyphens as "_", but a text may still hold one inside
  // White's name ("Cole-Dane,B-Eyre,C"): with the comma after the first hyphen,
  // the second hyphen divides.
  char* second = std::strchr(divider + 1, '-');
  const char* comma = std::strchr(text, ',');
  if (second != nullptr && comma != nullptr && divider < comma) divider = second;
  *divider = '\0';
  *black = divider + 1;
}
