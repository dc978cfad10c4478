#include "rkorder/text_cuts.h"

#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_round_char(char c) { return is_digit(c) || c == '.' || c == '/' || c == '\\'; }

// Removes text[from .. to] (both included) by moving the rest over it.
void cut_out(char* from, char* to) { std::memmove(from, to + 1, std::strlen(to + 1) + 1); }

}  // namespace

int cut_round(sort_key* key, char* text) {
  for (int k = 0; k < sort_round_count; ++k) key->round[k] = 0;
  char* p = text;
  for (;;) {
    char* open = std::strchr(p, '(');
    if (open == nullptr) return 0;
    char* numbers = open;
    char* q = open + 1;
    if (q[0] == 'm' && q[1] == '/') {
      numbers = q + 1;
      q += 2;
    }
    while (is_round_char(*q)) ++q;
    if (*q == '\0') return 0;
    if (*q == ')') {
      int n = 0;
      for (char* r = numbers; r < q && n < sort_round_count; ++r) {
        if (!is_digit(*r)) continue;
        uint32_t v = 0;
        while (is_digit(*r)) v = v * 10 + static_cast<uint32_t>(*r++ - '0');
        key->round[n++] = static_cast<uint16_t>(v);
        // r now stands on the character after the number, which the loop passes over.
      }
      cut_out(open, q);
      return 1;
    }
    // The character right after the offending one is not looked at.
    if (q[1] == '\0') return 0;
    p = q + 2;
  }
}

int cut_annotator(char* text) {
  char* open = std::strchr(text, '[');
  if (open == nullptr) return 0;
  char* close = std::strchr(open + 1, ']');
  if (close == nullptr) return 0;
  cut_out(open, close);
  return 1;
}
