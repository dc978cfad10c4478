/*
 * Finds the EPD-dialect shape of a word by measuring at most san_pattern_max characters against
 * every shape, keeping the longest match.
 */
#include "rkbase/chess/san_grammar.h"

int classify_san(const char* word) {
  const auto* text = reinterpret_cast<const unsigned char*>(word);
  int size = 0;
  while (size < san_pattern_max && text[size] != '\0') ++size;
  int best_shape = 0;
  int best_length = 0;
  for (const san_shape_patterns& s : san_shapes) {
    const int n = san_shape_length(s.shape, text, size, san_dialect_epd);
    if (n > best_length) {
      best_length = n;
      best_shape = s.shape;
    }
  }
  return best_shape;
}
