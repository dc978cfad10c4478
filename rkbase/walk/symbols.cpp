/*
 * Maps annotation codes to constant texts by indexing fixed tables. Every lookup goes through
 * table_text, which bounds-checks the code. result_text hands any code other than the three
 * results on to the position table.
 */
#include "rkbase/walk/symbols.h"

#include <array>

namespace {

// Index = code; entry 0 is the text of "no symbol".
constexpr std::array<const char*, 10> move_eval_texts = {
    "", "!", "?", "!?", "?!", "!!", "??", "#", "(.) ", "<dev.adv.> ",
};

constexpr std::array<const char*, 16> position_eval_texts = {
    "",    "+- ", "+/- ", "+/= ",   "= ", "& ",  "=/+ ", "-/+ ",
    "-+ ", "N",   "=/& ", "<-/-> ", "^ ", "-> ", "(+) ", "[] ",
};

constexpr std::array<const char*, 8> prefix_symbol_texts = {
    "", "RR ", "<= ", "/\\ ", "~=", ">= ", "<= ", "<H>",
};

template <std::size_t N>
const char* table_text(const std::array<const char*, N>& table, int code) {
  // Code 0 is turned away like a negative or too-large code, so entry 0 of each table is never
  // read through here.
  if (code < 1 || code >= static_cast<int>(N)) return "";
  return table[static_cast<std::size_t>(code)];
}

}  // namespace

const char* move_eval_text(int code) { return table_text(move_eval_texts, code); }

const char* position_eval_text(int code) { return table_text(position_eval_texts, code); }

const char* prefix_symbol_text(int code) { return table_text(prefix_symbol_texts, code); }

const char* result_text(int code) {
  switch (code) {
    case 0:
      return "0-1";
    case 1:
      return "1/2";
    case 2:
      return "1-0";
    // For example, 19 & 0x3C is 16, which gives 4 ("= "), 255 gives 15 ("[] "), and 64 gives 0,
    // the empty text.
    default:
      // Codes other than the three results carry a position evaluation in bits 2..5.
      return position_eval_text((code & 0x3C) / 4);
  }
}
