/*
 * Writes one pair's line of the duplicates report: the two game numbers, then markers comparing
 * move counts and, only when those match, variations and move-data length.
 */
#include "rkbase/walk/duplicate_report.h"

void write_duplicate(std::FILE* out, const duplicate_side& a, const duplicate_side& b) {
  std::fprintf(out, "%lu / %lu ", static_cast<unsigned long>(a.number),
               static_cast<unsigned long>(b.number));
  if (a.move_count != b.move_count) {
    std::fputs(a.move_count < b.move_count ? "m< " : "m> ", out);
  } else {
    std::fputs("m= ", out);
    // Move-data lengths are compared only when both games have variations; when neither has,
    // nothing follows m=.
    if (a.variations && b.variations) {
      std::fputs(a.moves_len == b.moves_len  ? "v= "
                 : a.moves_len < b.moves_len ? "v< "
                                             : "v> ",
                 out);
    } else if (a.variations != b.variations) {
      std::fputs("v~ ", out);
    }
  }
  std::fputc('\n', out);
}
