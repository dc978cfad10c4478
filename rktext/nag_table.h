// Numeric annotation glyphs (NAGs) and the annotation symbols they stand for.
// The export writes the NAG of a move's symbol; the import turns a NAG back
// into a symbol code.
#pragma once

#include <array>
#include <cstdint>

// Kinds of annotation symbol (codes of each kind: rkbase/walk/symbols.h).
constexpr int symbol_none = 0;
constexpr int symbol_move_eval = 1;
constexpr int symbol_position_eval = 2;
constexpr int symbol_prefix = 3;  // never has a NAG

struct nag_entry {
  uint8_t kind;  // symbol_none, symbol_move_eval or symbol_position_eval
  uint8_t code;  // symbol code of that kind
};

constexpr int nag_count = 140;  // NAGs 0..139

namespace nag_detail {
constexpr std::array<nag_entry, nag_count> make_nag_table() {
  std::array<nag_entry, nag_count> t{};
  auto set = [&t](int first, int last, int kind, int code) {
    for (int n = first; n <= last; ++n)
      t[n] = nag_entry{static_cast<uint8_t>(kind), static_cast<uint8_t>(code)};
  };
  set(1, 1, symbol_move_eval, 1);  // !
  set(2, 2, symbol_move_eval, 2);  // ?
  set(3, 3, symbol_move_eval, 5);  // !!
  set(4, 4, symbol_move_eval, 6);  // ??
  set(5, 5, symbol_move_eval, 3);  // !?
  set(6, 6, symbol_move_eval, 4);  // ?!
  set(7, 8, symbol_position_eval, 15);
  set(10, 12, symbol_position_eval, 4);
  set(13, 13, symbol_position_eval, 5);
  set(14, 14, symbol_position_eval, 3);
  set(15, 15, symbol_position_eval, 6);
  set(16, 16, symbol_position_eval, 2);
  set(17, 17, symbol_position_eval, 7);
  set(18, 18, symbol_position_eval, 1);
  set(19, 19, symbol_position_eval, 8);
  set(20, 20, symbol_position_eval, 1);
  set(21, 21, symbol_position_eval, 8);
  set(30, 35, symbol_move_eval, 9);
  set(36, 39, symbol_position_eval, 12);
  set(40, 41, symbol_position_eval, 13);
  set(44, 47, symbol_position_eval, 10);
  set(130, 135, symbol_position_eval, 11);
  set(136, 139, symbol_position_eval, 14);
  return t;
}
}  // namespace nag_detail

// Entry n is what NAG n means; kind symbol_none for NAGs without a symbol.
inline constexpr std::array<nag_entry, nag_count> nag_table = nag_detail::make_nag_table();

// The lowest NAG whose entry has this kind and code, or 0 when none has (move
// evaluation codes 7 and 8, position evaluation code 9, every prefix symbol,
// and codes outside the tables).
int nag_of_symbol(int kind, int code);

// What the import makes of NAG n, 1 <= n < nag_count: stored as itself
// (the export writes it back), folded into the lowest NAG of its symbol
// ($11 and $12 are stored as $10, $8 as $7), or dropped, for want of a symbol
// ($9, $22).
enum class nag_fate { stored, folded, dropped };
nag_fate nag_import_fate(int n);

// The meaning of a NAG beyond the table that PGN files commonly carry
// (140..146, 220, 221, 238..255: "novelty", "with the idea", "diagram",
// ...), a constant text; null for any other number.
const char* nag_extension_name(int n);
